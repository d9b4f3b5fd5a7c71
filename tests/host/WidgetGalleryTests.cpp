// `dorvane widgets gallery` on the demo's container: every entry of the bundle
// drawn, named by kind and family, listed on the index page.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "HostProgram.hpp"
#include "platform/activitykit/ActivityConfiguration.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"
#include "platform/graphics/Image.hpp"
#include "support/TestSupport.hpp"
#include "widgets/shell/ScreenTimeWidgetBundle.hpp"

namespace {

class WidgetGalleryTests : public testsupport::PlatformTest {
protected:
    hosttest::ProgramRun runHost(const std::string& arguments, const std::string& prefix = "") {
        std::string command = prefix + "TZ=UTC LANG=en_US.UTF-8 " + std::string(DORVANE_BINARY) + " --home '" +
                              root().string() + "' " + arguments;
        return hosttest::runCommand(command);
    }
    void TearDown() override {
        platform::SystemInfo::reset();
        PlatformTest::TearDown();
    }
};

// Whether a widget's entry has no view yet (a declaration whose widget is built
// elsewhere): its tree holds nothing but empty views.
bool drawsNothing(const platform::WidgetConfiguration& widget) {
    platform::TimelineProviderContext context;
    context.family = widget.families().front();
    context.displaySize = platform::widgetCanvasSize(context.family);
    context.environment = platform::EnvironmentValues::current();
    context.environment.widgetFamily = context.family;
    std::optional<platform::WidgetTimelineViews> timeline;
    widget.getTimeline(context, [&](platform::WidgetTimelineViews views) { timeline = std::move(views); });
    if (!timeline) platform::RunLoop::main().runUntil([&] { return timeline.has_value(); }, 30);
    if (!timeline || timeline->entries.empty()) return false;
    auto tree = platform::resolve(timeline->entries.front().view, context.environment);
    return platform::query::findAll(tree, [](const platform::ResolvedNode& node) {
               return node.children.empty() && node.kind != "EmptyView";
           }).empty();
}

// The kind, control kind or activity attributes of every bundle entry on a system
// that draws something.
std::set<std::string> entryNames(const std::string& version) {
    platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion::parse(version));
    std::set<std::string> names;
    for (const auto& item : dorvane::extensionBundle().body()) {
        if (const auto* widget = std::get_if<platform::WidgetConfiguration>(&item))
            if (!drawsNothing(*widget)) names.insert(widget->kind());
        if (const auto* control = std::get_if<platform::ControlConfiguration>(&item)) names.insert(control->kind());
        if (const auto* activity = std::get_if<std::shared_ptr<const platform::LiveActivityConfiguration>>(&item))
            names.insert((*activity)->attributesName());
    }
    return names;
}

}  // namespace

TEST_F(WidgetGalleryTests, EveryBundleEntryHasAPictureThatIsNotBlank) {
    // The demo's records (at the real now, which the gallery draws at) without its
    // pictures, then the gallery the demo draws from them; that the demo itself
    // draws it is the demo case's to show.
    auto demo = runHost("demo", hosttest::demoWithoutPictures);
    ASSERT_EQ(demo.status, 0) << demo.output;
    const auto folder = root() / "gallery";
    auto gallery = runHost("widgets gallery --out '" + folder.string() + "' --system 17.0");
    ASSERT_EQ(gallery.status, 0) << gallery.output;
    ASSERT_TRUE(std::filesystem::exists(folder / "index.html")) << gallery.output;
    ASSERT_TRUE(std::filesystem::exists(folder / "contact-sheet.png"));
    std::stringstream index;
    index << std::ifstream(folder / "index.html").rdbuf();

    // The demo draws the gallery for the host's system, iOS 17.
    for (const std::string version : {"17.0"}) {
        for (const auto& name : entryNames(version)) {
            SCOPED_TRACE(name + " on " + version);
            int drawn = 0;
            for (const auto& file : std::filesystem::directory_iterator(folder)) {
                const std::string filename = file.path().filename().string();
                if (filename.rfind(name + "-", 0) != 0 || filename.find("-ios" + version) == std::string::npos)
                    continue;
                auto image = platform::Image::fromPNGFile(file.path());
                ASSERT_TRUE(image) << filename;
                EXPECT_FALSE(image->isBlank()) << filename;
                EXPECT_NE(index.str().find(filename), std::string::npos) << filename;
                ++drawn;
            }
            if (name.find(".Control.") != std::string::npos) {
                EXPECT_TRUE(std::filesystem::exists(folder / (name + "-control-current.png")));
                EXPECT_TRUE(std::filesystem::exists(folder / (name + "-control-preview.png")));
            } else {
                EXPECT_GT(drawn, 0);
            }
        }
    }
    // The focus activity in every presentation of iOS 17, from its preview states.
    for (const char* presentation : {"lockScreen", "expanded", "compactLeading", "compactTrailing", "minimal",
                                     "standBy"})
        EXPECT_TRUE(std::filesystem::exists(folder / (std::string("LAFocusActivityAttributes-") + presentation +
                                                      "-pomodoro-dark-ios17.0.png")))
            << presentation;
}
