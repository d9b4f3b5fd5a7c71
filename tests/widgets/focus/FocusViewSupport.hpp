#pragma once
// Drawing the focus widgets as the system does, from the fixture suite: the test's
// clock at the fixture's today in UTC, quotes from a fixed seed, and each widget's
// content rendered for a family and an appearance (light, dark, StandBy, accented,
// redacted), laid out for node tests or drawn for pictures.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "FocusTestSupport.hpp"
#include "WidgetTestSupport.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"

namespace focustest {

enum class Look { light, dark, standBy, accented, redacted };

inline const char* lookName(Look look) {
    switch (look) {
        case Look::light:
            return "light";
        case Look::dark:
            return "dark";
        case Look::standBy:
            return "standby";
        case Look::accented:
            return "accented";
        case Look::redacted:
            return "redacted";
    }
    return "light";
}

inline platform::WidgetRenderRequest request(platform::WidgetFamily family, Look look, double scale = 2) {
    platform::WidgetRenderRequest r;
    r.family = family;
    r.colorScheme =
        (look == Look::dark || look == Look::standBy) ? platform::ColorScheme::dark : platform::ColorScheme::light;
    if (look == Look::accented) r.mode = platform::WidgetRenderingMode::accented;
    r.standBy = look == Look::standBy;
    if (look == Look::redacted) r.redactionReasons = platform::RedactionReasons::privacy;
    r.contentMarginsDisabled = true;
    r.scale = scale;
    return r;
}

class FocusWidgetTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        platform::TimeZone::setCurrent(platform::TimeZone("UTC"));
        clock->set(fixtureToday());
        dorvane::FocusEntry::seedQuoteSource(2024);
    }
    static platform::EnvironmentValues env() {
        auto e = environment();
        e.timeZone = platform::TimeZone("UTC");
        return e;
    }
    static platform::RenderedWidget draw(const platform::View& content, platform::WidgetFamily family,
                                         Look look = Look::light) {
        return platform::renderWidget(content, request(family, look), env());
    }
    // The content resolved and laid out as the system would draw it, without pixels.
    static platform::ResolvedNode tree(const platform::View& content, platform::WidgetFamily family,
                                       Look look = Look::light, const std::string& system = "18.0") {
        auto base = env();
        base.systemVersion = platform::OperatingSystemVersion::parse(system);
        auto environment = platform::widgetEnvironment(request(family, look), base);
        auto root = platform::resolve(content, environment);
        platform::layout(root, platform::widgetCanvasSize(family));
        return root;
    }
    // A link's query pairs by name.
    static std::map<std::string, std::string> queryOf(const platform::URL& url) {
        std::map<std::string, std::string> pairs;
        for (const auto& item : url.queryItems().value_or(std::vector<platform::URLQueryItem>{}))
            pairs[item.name] = item.value.value_or("");
        return pairs;
    }
    // Writes the picture where DORVANE_PICTURES names a folder, for people to look at.
    static void keep(const platform::RenderedWidget& drawn, const std::string& name) {
        const char* folder = std::getenv("DORVANE_PICTURES");
        if (!folder || !drawn.image) return;
        std::filesystem::create_directories(folder);
        drawn.image->writePNG(std::filesystem::path(folder) / (name + ".png"));
        std::ofstream(std::filesystem::path(folder) / (name + ".json")) << platform::query::dump(drawn.tree).dump(1);
    }
};

}  // namespace focustest
