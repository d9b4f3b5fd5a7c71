/*
 * Checks how Image encodes and decodes PNG, and how it finds named images in a bundle. Pictures
 * are either drawn through ImageContext::render or built from one repeated pixel. They are written
 * into a temporary folder, read back and compared whole, so equality covers size, scale and every
 * pixel. The named-image tests set the device through SystemInfo before each lookup, because the
 * file chosen depends on the screen's scale; the later tests reset it when done.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "GraphicsTestSupport.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "support/TestSupport.hpp"

using platform::AttributedString;
using platform::Bundle;
using platform::Color;
using platform::Font;
using platform::Image;
using platform::ImageContext;
using platform::ImageError;
using platform::Point;
using platform::Rect;

namespace {

// Draws an opaque band, a translucent rounded rectangle and text with an emoji on a 40 by 30
// canvas, so a round trip has to keep colour, alpha and glyph edges.
Image sample(double scale) {
    return *ImageContext::render({40, 30}, false, scale, [](ImageContext& c) {
        c.fill(Rect(0, 0, 40, 10), Color::rgb24(0x659EF0));
        c.fillRoundedRect(Rect(5, 5, 30, 20), 6, Color::rgb(1, 0.6, 0.4, 0.35));
        c.draw(AttributedString("Aa 🎯", {Font::systemFont(12), Color::rgb24(0xF5773C)}), Point{2, 12});
    });
}

Image solid(int width, int height, double scale, std::uint32_t pixel) {
    // The pixel count is computed in size_t, so width * height is not formed in int before it
    // sizes the buffer; 3 by 2 gives six copies of pixel.
    return Image(width, height, scale, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, pixel));
}

}  // namespace

TEST(ImageTests, PNGRoundTripKeepsEveryPixel) {
    testsupport::TemporaryDirectory folder;
    // Each image is read back with the scale it was drawn at, since the comparison includes the
    // scale.
    for (double scale : {1.0, 2.0, 3.0}) {
        Image image = sample(scale);
        auto file = folder.path() / "sample.png";
        image.writePNG(file);
        EXPECT_EQ(Image::fromPNGFile(file, scale), image) << scale;
        auto data = image.pngData();
        ASSERT_GT(data.size(), 8u);
        // The encoded bytes must open with the eight-byte PNG signature.
        EXPECT_EQ(std::string(data.begin(), data.begin() + 8), "\x89PNG\r\n\x1A\n");
        EXPECT_EQ(Image::fromPNGData(data, scale), image);
    }
    // An opaque picture reads back opaque, whatever PNG colour type it was stored in.
    Image opaque = solid(3, 2, 1, 0xFF123456u);
    // Read without a scale, the result must equal an image made at scale 1.
    EXPECT_EQ(Image::fromPNGData(opaque.pngData()), opaque);
}

TEST(ImageTests, UnreadableAndUnwritablePNG) {
    testsupport::TemporaryDirectory folder;
    // A missing file and a directory both yield an empty result rather than an exception.
    EXPECT_FALSE(Image::fromPNGFile(folder.path() / "missing.png"));
    EXPECT_FALSE(Image::fromPNGFile(folder.path()));
    std::ofstream(folder.path() / "text.png") << "not a picture";
    EXPECT_FALSE(Image::fromPNGFile(folder.path() / "text.png"));
    auto data = sample(1).pngData();
    // Keeps only the first half of a valid encoding, so the stream ends in the middle of its data.
    data.resize(data.size() / 2);
    EXPECT_FALSE(Image::fromPNGData(data));
    EXPECT_FALSE(Image::fromPNGData({}));

    // Bad input to read yields an empty result, but encoding an image with no pixels, or writing
    // into a folder that does not exist, throws.
    EXPECT_THROW(Image(0, 0, 1, {}).pngData(), ImageError);
    EXPECT_THROW(sample(1).writePNG(folder.path() / "no-such-folder" / "a.png"), ImageError);
    // A 2 by 2 image needs four pixels, so three are refused; a scale of 0 is refused too.
    EXPECT_THROW(Image(2, 2, 1, {0, 0, 0}), std::invalid_argument);
    EXPECT_THROW(Image(1, 1, 0, {0}), std::invalid_argument);
}

TEST(ImageTests, NamedImagesPreferTheScreensScale) {
    testsupport::TemporaryDirectory folder;
    auto res = folder.path();
    // Files go both in the resource root and in its Images folder, so the lookup has to search
    // both.
    std::filesystem::create_directory(res / "Images");
    // Each file gets its own pixel so the comparison shows which file was chosen; all are written
    // at scale 1, and the scale read back comes from the @2x or @3x suffix.
    solid(6, 6, 1, 0xFF000001u).writePNG(res / "focus@3x.png");
    solid(4, 4, 1, 0xFF000002u).writePNG(res / "focus@2x.png");
    solid(2, 2, 1, 0xFF000003u).writePNG(res / "focus.png");
    solid(4, 4, 1, 0xFF000004u).writePNG(res / "Images" / "pickups@2x.png");
    solid(1, 1, 1, 0xFF000005u).writePNG(res / "Images" / "sleeptime.png");
    Bundle bundle("app.dorvane.tests", res);

    platform::SystemInfo::setDevice(platform::DeviceInfo::iPhone());  // scale 3
    EXPECT_EQ(Image::named("focus", bundle), solid(6, 6, 3, 0xFF000001u));
    EXPECT_EQ(Image::named("pickups", bundle), solid(4, 4, 2, 0xFF000004u));  // the only scale there is
    // A file without a suffix is read at scale 1, even on a scale-3 device.
    EXPECT_EQ(Image::named("sleeptime", bundle), solid(1, 1, 1, 0xFF000005u));
    platform::SystemInfo::setDevice(platform::DeviceInfo::appleWatch());  // scale 2
    EXPECT_EQ(Image::named("focus", bundle), solid(4, 4, 2, 0xFF000002u));
    // width() is in points: the @2x file is 4 pixels wide, and 4 / 2 gives 2.
    EXPECT_EQ(Image::named("focus", bundle)->width(), 2);

    EXPECT_FALSE(Image::named("screentimes", bundle));
    EXPECT_FALSE(Image::named("", bundle));
    // Refused even though, taken from the Images folder, this path would reach the existing
    // focus.png in the root.
    EXPECT_FALSE(Image::named("../focus", bundle));
    // A bundle made with an empty path finds nothing.
    EXPECT_FALSE(Image::named("focus", Bundle("app.dorvane.empty", {})));
}

// An image set with a dark appearance: "<name>~dark" is drawn in the dark style,
// the plain file in light and unspecified.
TEST(ImageTests, NamedImagesCarryTheirDarkAppearance) {
    testsupport::TemporaryDirectory folder;
    auto res = folder.path();
    std::filesystem::create_directory(res / "Images");
    solid(6, 6, 1, 0xFF000001u).writePNG(res / "Images" / "walkingLife@3x.png");
    // The ~dark marker comes before the scale suffix in the file name.
    solid(6, 6, 1, 0xFFFFFFFEu).writePNG(res / "Images" / "walkingLife~dark@3x.png");
    solid(6, 6, 1, 0xFF000002u).writePNG(res / "Images" / "pickups@3x.png");
    Bundle bundle("app.dorvane.tests", res);
    platform::SystemInfo::setDevice(platform::DeviceInfo::iPhone());

    auto themed = Image::named("walkingLife", bundle);
    ASSERT_TRUE(themed);
    EXPECT_TRUE(themed->hasDarkAppearance());
    using platform::UserInterfaceStyle;
    EXPECT_EQ(themed->resolved({UserInterfaceStyle::dark}), solid(6, 6, 3, 0xFFFFFFFEu));
    EXPECT_EQ(themed->resolved({UserInterfaceStyle::light}), solid(6, 6, 3, 0xFF000001u));
    EXPECT_EQ(themed->resolved({UserInterfaceStyle::unspecified}), solid(6, 6, 3, 0xFF000001u));
    EXPECT_NE(*themed, solid(6, 6, 3, 0xFF000001u)) << "the variant is part of the value";

    auto plain = Image::named("pickups", bundle);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->hasDarkAppearance());
    // An image with no dark variant resolves to itself for any style.
    EXPECT_EQ(plain->resolved({UserInterfaceStyle::dark}), *plain);
    // Restores the default device so later tests are not affected.
    platform::SystemInfo::reset();
}

// A named image is decoded once and kept with its file's bytes: the same file is
// not decoded again, and a file rewritten in place (at once, the same size) or
// removed is never answered from before.
TEST(ImageTests, ANamedImageRewrittenInPlaceIsReadAgain) {
    testsupport::TemporaryDirectory folder;
    auto res = folder.path();
    Bundle bundle("app.dorvane.tests", res);
    platform::SystemInfo::setDevice(platform::DeviceInfo::iPhone());
    // The pixel changes and comes back to an earlier value while the file keeps the same size, so
    // only the file's bytes tell the versions apart.
    for (std::uint32_t pixel : {0xFF000001u, 0xFF000002u, 0xFF000001u, 0xFFFFFFFFu}) {
        solid(6, 6, 1, pixel).writePNG(res / "focus@3x.png");
        // Asked twice, so the second lookup can be answered from the kept decode.
        EXPECT_EQ(Image::named("focus", bundle), solid(6, 6, 3, pixel));
        EXPECT_EQ(Image::named("focus", bundle), solid(6, 6, 3, pixel));
        // The same file read at scale 1 must not be answered by the scale-3 image kept for the
        // name.
        EXPECT_EQ(Image::fromPNGFile(res / "focus@3x.png", 1), solid(6, 6, 1, pixel)) << "each scale for itself";
    }
    std::filesystem::remove(res / "focus@3x.png");
    EXPECT_FALSE(Image::named("focus", bundle));
    // Even with a plain focus.png present, a file that is not a PNG gives no image, not the
    // earlier decode.
    std::ofstream(res / "focus.png") << "not a PNG";
    EXPECT_FALSE(Image::named("focus", bundle));
    platform::SystemInfo::reset();
}
