#pragma once
// Helpers of the widget extension's tests: a fresh container and clock in New
// York's zone with an English locale on iOS 18, an environment for views, and
// resolving plus laying out in one step.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/foundation/Locale.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/Builder.hpp"
#include "platform/ui/ResolvedTree.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "support/TestSupport.hpp"

namespace widgettest {

class WidgetTest : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::TimeZone::setCurrent(platform::TimeZone("America/New_York"));
        platform::Locale::setCurrent(platform::Locale("en_US"));
        useSystem("18.0");
    }
    void TearDown() override {
        platform::SystemInfo::reset();
        platform::TimeZone::setCurrent(std::nullopt);
        platform::Locale::setCurrent(std::nullopt);
        PlatformTest::TearDown();
    }
    static void useSystem(const std::string& version) {
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion::parse(version));
    }
    // The view environment at the test's now, on `version`.
    static platform::EnvironmentValues environment(const std::string& version = "18.0") {
        platform::EnvironmentValues env = platform::EnvironmentValues::current();
        env.systemVersion = platform::OperatingSystemVersion::parse(version);
        env.locale = platform::Locale("en_US");
        env.timeZone = platform::TimeZone("America/New_York");
        return env;
    }
    static platform::ResolvedNode laidOut(const platform::View& view, platform::Size canvas,
                                          const platform::EnvironmentValues& env) {
        auto tree = platform::resolve(view, env);
        platform::layout(tree, canvas);
        return tree;
    }
};

// Where the reference pictures live; DORVANE_UPDATE_REFERENCES=1 rewrites them.
inline std::filesystem::path referenceFolder() {
    return std::filesystem::path(PARLOWEN_TESTS_DIR) / "reference";
}

// Pictures match when hardly any pixel differs visibly (text antialiasing may
// move a little between library versions).
inline ::testing::AssertionResult looksLike(const platform::Image& image, const platform::Image& reference) {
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

// Compares the picture with the reference of that name (written first when asked).
inline ::testing::AssertionResult matchesReference(const platform::Image& image, const std::string& name) {
    const auto file = referenceFolder() / (name + ".png");
    if (std::getenv("DORVANE_UPDATE_REFERENCES")) {
        std::filesystem::create_directories(referenceFolder());
        image.writePNG(file);
    }
    auto reference = platform::Image::fromPNGFile(file, 1);
    if (!reference) return ::testing::AssertionFailure() << "no reference picture " << file;
    return looksLike(image, *reference);
}


// The leaves of a laid-out tree (texts, images, shapes, progress views) whose frame
// leaves the rounded rectangle of `canvas` with corner `radius`: what the canvas's
// edge would cut. Leaves of no area are left out.
inline std::vector<std::string> cutByTheEdge(const platform::ResolvedNode& tree, platform::Size canvas,
                                             double radius) {
    std::vector<std::string> cut;
    auto inside = [&](double x, double y) {
        const double tolerance = 1;
        if (x < -tolerance || y < -tolerance || x > canvas.width + tolerance || y > canvas.height + tolerance)
            return false;
        const double cx = std::clamp(x, radius, canvas.width - radius);
        const double cy = std::clamp(y, radius, canvas.height - radius);
        return std::hypot(x - cx, y - cy) <= radius + tolerance;
    };
    for (const auto* node : platform::query::findAll(tree, [](const platform::ResolvedNode& n) {
             return n.children.empty() && !n.hidden && n.frame.width() > 0 && n.frame.height() > 0 &&
                    (std::holds_alternative<platform::nodes::TextLeaf>(n.data) ||
                     std::holds_alternative<platform::nodes::ImageLeaf>(n.data) ||
                     std::holds_alternative<platform::nodes::ShapeLeaf>(n.data) ||
                     std::holds_alternative<platform::nodes::ProgressLeaf>(n.data));
         })) {
        const auto& f = node->frame;
        if (!inside(f.minX(), f.minY()) || !inside(f.maxX(), f.minY()) || !inside(f.minX(), f.maxY()) ||
            !inside(f.maxX(), f.maxY()))
            cut.push_back(node->kind + " " + platform::query::shownText(*node));
    }
    return cut;
}

}  // namespace widgettest
