#include "widgets/shell/WidgetDeclaration.hpp"

#include "platform/foundation/SystemInfo.hpp"
#include "platform/ui/Builder.hpp"

namespace dorvane {
namespace {

struct DeclaredEntry {
    platform::Date date;
};

class DeclaredProvider : public platform::TimelineProvider<DeclaredEntry> {
public:
    DeclaredEntry placeholder(const platform::TimelineProviderContext&) const override {
        return {platform::Date::now()};
    }
    void getSnapshot(const platform::TimelineProviderContext&,
                     std::function<void(DeclaredEntry)> completion) const override {
        completion({platform::Date::now()});
    }
    void getTimeline(const platform::TimelineProviderContext&,
                     std::function<void(platform::Timeline<DeclaredEntry>)> completion) const override {
        completion({{DeclaredEntry{platform::Date::now()}}, platform::TimelineReloadPolicy::never()});
    }
};

class DeclaredActivity : public platform::LiveActivityConfiguration {
public:
    explicit DeclaredActivity(std::string name) : name_(std::move(name)) {}
    std::string attributesName() const override { return name_; }

private:
    std::string name_;
};

}  // namespace

std::vector<platform::WidgetFamily> withExtraLargeFromIOS15(std::vector<platform::WidgetFamily> families) {
    if (platform::SystemInfo::isAtLeast(15)) families.push_back(platform::WidgetFamily::systemExtraLarge);
    return families;
}

std::vector<platform::WidgetFamily> accessoryFamilies() {
    if (!platform::SystemInfo::isAtLeast(16)) return {};
    return {platform::WidgetFamily::accessoryInline, platform::WidgetFamily::accessoryCircular,
            platform::WidgetFamily::accessoryRectangular};
}

platform::WidgetConfiguration contentMarginsDisabledFromIOS17(const platform::WidgetConfiguration& configuration) {
    return platform::SystemInfo::isAtLeast(17) ? configuration.contentMarginsDisabled() : configuration;
}

platform::WidgetConfiguration declaredWidget(std::string kind, std::optional<std::string> intentKind,
                                             std::vector<platform::WidgetFamily> families) {
    auto provider = std::make_shared<const DeclaredProvider>();
    auto configuration = platform::StaticConfiguration(std::move(kind), provider,
                                                       [](const DeclaredEntry&) { return platform::ui::EmptyView(); });
    if (intentKind) {
        // Same views, under the intent's class name, as the bundle promises.
        configuration = platform::WidgetConfiguration(
            configuration.kind(), std::move(intentKind),
            [configuration](const platform::TimelineProviderContext& c) { return configuration.placeholder(c); },
            [configuration](const platform::TimelineProviderContext& c,
                            std::function<void(platform::WidgetEntryView)> done) {
                configuration.getSnapshot(c, done);
            },
            [configuration](const platform::TimelineProviderContext& c,
                            std::function<void(platform::WidgetTimelineViews)> done) {
                configuration.getTimeline(c, done);
            });
    }
    return configuration.supportedFamilies(std::move(families));
}

std::shared_ptr<const platform::LiveActivityConfiguration> declaredActivity(std::string attributesName) {
    return std::make_shared<const DeclaredActivity>(std::move(attributesName));
}

platform::ControlConfiguration declaredControl(std::string kind, std::string displayNameKey) {
    return platform::StaticControlConfiguration(
               std::move(kind), [] { return platform::ControlWidgetButton("", "", platform::nodes::Button{}); })
        .displayName(std::move(displayNameKey));
}

}  // namespace dorvane
