#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "HostProgram.hpp"
#include "host/SampleWidget.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"
#include "support/TestSupport.hpp"

namespace {

using hosttest::ProgramRun;

class WidgetsCommandTests : public testsupport::PlatformTest {
protected:
    ProgramRun runHost(const std::string& arguments) {
        std::string command = std::string(DORVANE_BINARY) + " --home '" + root().string() + "' " + arguments;
        return hosttest::runCommand(command);
    }
};

const std::filesystem::path referenceFolder = std::filesystem::path(DORVANE_HOST_TESTS_DIR) / "reference";

// Pictures match when hardly any pixel differs visibly (text antialiasing may
// move a little between library versions).
::testing::AssertionResult looksLike(const platform::Image& image, const platform::Image& reference) {
    if (image.pixelWidth() != reference.pixelWidth() || image.pixelHeight() != reference.pixelHeight())
        return ::testing::AssertionFailure() << "size differs";
    std::size_t differing = 0;
    for (std::size_t i = 0; i < image.pixels().size(); ++i) {
        std::uint32_t a = image.pixels()[i], b = reference.pixels()[i];
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst,
                             std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        if (worst > 48) ++differing;
    }
    double share = static_cast<double>(differing) / static_cast<double>(image.pixels().size());
    if (share > 0.01) return ::testing::AssertionFailure() << share * 100 << "% of the pixels differ";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(WidgetsCommandTests, RendersEachEntryAndPrintsDatesAndPolicy) {
    auto out = root() / "pictures";
    auto run = runHost("widgets render DorvaneSampleWidget --family small --tree --out '" + out.string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("DorvaneSampleWidget small: 3 entries, reload after "), std::string::npos) << run.output;
    for (int i = 1; i <= 3; ++i) {
        auto png = out / ("DorvaneSampleWidget-small-" + std::to_string(i) + ".png");
        auto json = out / ("DorvaneSampleWidget-small-" + std::to_string(i) + ".json");
        EXPECT_NE(run.output.find(png.string()), std::string::npos);
        auto image = platform::Image::fromPNGFile(png, 2);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 310);
        auto tree = nlohmann::json::parse(std::ifstream(json));
        EXPECT_EQ(tree["kind"], "Component");
        EXPECT_EQ(tree["component"], "SampleFocusView");
    }
    EXPECT_FALSE(std::filesystem::exists(out / "DorvaneSampleWidget-medium-1.png"));
}

TEST_F(WidgetsCommandTests, FamiliesFollowTheSystemVersion) {
    auto out = root() / "old";
    auto run = runHost("widgets render --system 15.2 --out '" + out.string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ScreenTimeOfDaysWidget extraLarge"), std::string::npos);
    EXPECT_EQ(run.output.find("accessory"), std::string::npos);  // lock-screen widgets came with iOS 16
    auto none = runHost("widgets render --family accessoryInline --system 15.2 --out '" + out.string() + "'");
    EXPECT_EQ(none.status, 1);
}

TEST_F(WidgetsCommandTests, ListsTheExtensionsBundleAndDrawsStandByAndRedacted) {
    auto out = root() / "pictures";
    auto all = runHost("widgets render --system 18.0 --family small --out '" + out.string() + "'");
    ASSERT_EQ(all.status, 0) << all.output;
    for (const char* kind : {"Quellane.Widget", "ScreenTimeLargerWidget", "FocusSummaryExtraLargeWidget"})
        EXPECT_NE(all.output.find(std::string(kind) + " small:"), std::string::npos) << kind;
    // The host's sample is no widget of the extension: drawn only when named.
    EXPECT_EQ(all.output.find("DorvaneSampleWidget"), std::string::npos) << all.output;

    auto standBy = runHost("widgets render DorvaneSampleWidget --family small --standby --redacted --tree --out '" +
                           (root() / "standby").string() + "'");
    ASSERT_EQ(standBy.status, 0) << standBy.output;
    auto image = platform::Image::fromPNGFile(root() / "standby" / "DorvaneSampleWidget-small-1.png", 2);
    ASSERT_TRUE(image);
    // StandBy draws on black where the container background would be.
    EXPECT_EQ(platform::Color::fromPremultipliedARGB(image->pixels()[image->pixelWidth() * 40 + 40]),
              platform::Color::black());
}

// The links a written tree opens the app with, in drawing order.
void collectLinks(const nlohmann::json& node, std::vector<std::string>& links) {
    for (const char* key : {"widgetURL", "link"})
        if (node.contains(key) && node[key].is_string()) links.push_back(node[key]);
    if (node.contains("children"))
        for (const auto& child : node["children"]) collectLinks(child, links);
}

std::string widgetLinkOf(const std::filesystem::path& json) {
    std::vector<std::string> links;
    collectLinks(nlohmann::json::parse(std::ifstream(json)), links);
    return links.empty() ? std::string() : links.front();
}

TEST_F(WidgetsCommandTests, AWidgetIsDrawnAsItsConfigurationAsks) {
    auto placed = root() / "placed";
    auto month = root() / "month";
    auto asPlaced = runHost("widgets render ScreenTimeOfDaysWidget --family small --tree --out '" + placed.string() + "'");
    ASSERT_EQ(asPlaced.status, 0) << asPlaced.output;
    auto configured = runHost("widgets render ScreenTimeOfDaysWidget --config 'chartItems=[M]screenTime' --tree --out '" +
                              month.string() + "'");
    ASSERT_EQ(configured.status, 0) << configured.output;
    // The week's chart of the first default figure as placed; the month's screen time as configured.
    const std::string week = widgetLinkOf(placed / "ScreenTimeOfDaysWidget-small-1.json");
    EXPECT_NE(week.find("dateRange=week"), std::string::npos) << week;
    for (const char* family : {"small", "medium"}) {
        const std::string link = widgetLinkOf(month / (std::string("ScreenTimeOfDaysWidget-") + family + "-1.json"));
        EXPECT_NE(link.find("type=screenTime"), std::string::npos) << family << ": " << link;
        EXPECT_NE(link.find("dateRange=month"), std::string::npos) << family << ": " << link;
    }

    struct Case {
        std::string arguments;
        int status;
        const char* says;
    } cases[] = {
        {"ScreenTimeOfDaysWidget --config colour=red", 2,
         "ScreenTimeOfDaysConfigurationIntent has no parameter \"colour\"; its parameters are: theme, chartItems, "
         "mainItems"},
        {"ScreenTimeOfDaysWidget --config theme=9", 2, "theme takes a whole number from 0 to 3"},
        {"ScreenTimeOfDaysWidget --config 'chartItems=[M]nothing'", 2,
         "chartItems: \"[M]nothing\" is not among the options offered"},
        {"ScreenTimeOfDaysWidget --config theme=1 --config theme=2", 2, "theme is given twice"},
        {"ScreenTimeOfDaysWidget --config theme", 2, "--config takes NAME=VALUE"},
        {"--config theme=1", 2, "--config needs the widget KIND"},
        {"DorvaneSampleWidget --config theme=1", 2, "DorvaneSampleWidget has no configuration to set"},
        {"NoSuchWidget --config theme=1", 1, "no widget of kind NoSuchWidget"},
    };
    for (const auto& c : cases) {
        auto run = runHost("widgets render " + c.arguments + " --out '" + (root() / "refused").string() + "'");
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(root() / "refused" / "ScreenTimeOfDaysWidget-small-1.png"));
    EXPECT_NE(runHost("--help").output.find("[--config NAME=VALUE]..."), std::string::npos);
}

TEST_F(WidgetsCommandTests, BadInputFailsClearly) {
    struct Case {
        const char* arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"widgets render --family huge", 2, "unknown family: huge"},
        {"widgets render --scheme sepia", 2, "--scheme takes light or dark"},
        {"widgets render --system tomorrow", 2, "not a system version: tomorrow"},
        {"widgets render --bogus", 2, "unknown option: --bogus"},
        {"widgets render NoSuchWidget", 1, "no widget of kind NoSuchWidget"},
        {"widgets draw", 2, "usage: dorvane widgets render"},
    };
    for (const auto& c : cases) {
        auto run = runHost(std::string(c.arguments) + " --out '" + (root() / "x").string() + "'");
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << ": " << run.output;
    }
    EXPECT_NE(runHost("--help").output.find("widgets render"), std::string::npos);
}

TEST_F(WidgetsCommandTests, SampleWidgetMatchesItsReferencePictures) {
    auto configuration = dorvane::host::sampleWidgetConfiguration();
    bool update = std::getenv("DORVANE_UPDATE_REFERENCES") != nullptr;
    for (auto family : configuration.families()) {
        platform::TimelineProviderContext context;
        context.family = family;
        context.environment.now = testsupport::referenceDate();
        context.environment.widgetFamily = family;
        std::optional<platform::WidgetTimelineViews> timeline;
        configuration.getTimeline(context, [&](auto views) { timeline = views; });
        ASSERT_TRUE(timeline);
        platform::WidgetRenderRequest request;
        request.family = family;
        request.scale = 1;
        request.contentMarginsDisabled = true;
        auto rendered = platform::renderWidget(timeline->entries[0].view, request, context.environment);
        ASSERT_TRUE(rendered.image);
        // The countdown shows 20:00 five minutes into the session.
        EXPECT_FALSE(platform::query::findAll(rendered.tree, platform::query::textContaining("20:00")).empty())
            << platform::widgetFamilyName(family);
        auto file = referenceFolder / ("sample-" + platform::widgetFamilyName(family) + ".png");
        if (update) rendered.image->writePNG(file);
        auto reference = platform::Image::fromPNGFile(file, 1);
        ASSERT_TRUE(reference) << file;
        EXPECT_TRUE(looksLike(*rendered.image, *reference)) << platform::widgetFamilyName(family);
    }
}
