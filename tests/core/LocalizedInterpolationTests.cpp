/*
 * Checks that LocalizedStringInterpolation turns a literal into a verbatim text segment. It also
 * checks that each styled interpolation becomes its key, localized through the main bundle the
 * test installs, wrapped in a font node and, only when a colour is given, an outer colour node.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "core/Extensions/LocalizedInterpolation.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/ui/Text.hpp"
#include "support/TestSupport.hpp"

namespace {
class LocalizedInterpolationTests : public testsupport::PlatformTest {};

// Returns the verbatim string of the first Text node found under the view. It returns marker
// strings when there is no Text node or the text is not verbatim.
std::string textOf(const platform::View& view) {
    auto found = view.find([](const platform::View& v) { return v.type() == "Text"; });
    if (!found) return "<no text>";
    auto text = platform::Text::fromView(*found);
    return text && text->verbatimContent() ? *text->verbatimContent() : "<not verbatim>";
}
}  // namespace

TEST_F(LocalizedInterpolationTests, StyledSegmentIsLocalisedByTheMainBundle) {
    auto resources = root() / "App";
    std::filesystem::create_directories(resources / "en.lproj");
    std::ofstream(resources / "en.lproj/Localizable.strings") << "\"LA.Break.Left\" = \"left\";\n";
    // The strings file is written under the test's root first. Making that folder the main bundle
    // then resolves "LA.Break.Left" to "left".
    platform::Bundle::setMain(platform::Bundle("app.dorvane", resources));

    dorvane::LocalizedStringInterpolation sentence;
    sentence.appendLiteral("10 min ");
    sentence.appendInterpolation("LA.Break.Left", platform::Font::systemFont(14, platform::Font::Weight::bold),
                                 platform::DynamicColor(platform::Color::rgb(1, 0, 0)));
    // This key is absent from the strings file, so the segment shows the key itself, as the checks
    // on segment 2 confirm.
    sentence.appendInterpolation("Missing.Key", platform::Font::systemFont(12), std::nullopt);

    const auto& segments = sentence.segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(textOf(segments[0]), "10 min ");
    EXPECT_EQ(segments[1].type(), "foregroundColor");
    EXPECT_EQ(segments[1].attribute("color"), "#ff0000ff");
    // With a colour, the colour node is outermost and the font node is its first child.
    EXPECT_EQ(segments[1].children().at(0).type(), "font");
    EXPECT_EQ(textOf(segments[1]), "left");
    EXPECT_EQ(segments[2].type(), "font");  // no colour given: no colour node
    EXPECT_EQ(textOf(segments[2]), "Missing.Key");
    EXPECT_EQ(sentence.view().children().size(), 3u);
}
