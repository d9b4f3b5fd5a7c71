#pragma once
// A bitmap image: size in points, scale (pixels per point) and premultiplied
// 32-bit ARGB pixels in native byte order, row after row. Plain value, safe to
// share between threads; ImageContext draws them, PNG files store them. The pixels
// never change once made, so copies share them: a copy costs no pixel copy.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace platform {

class Bundle;
struct TraitCollection;

// Writing or encoding an image failed (unwritable path, empty image).
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Image {
public:
    // REQUIRES: pixelWidth and pixelHeight >= 0, scale > 0, pixels.size() == width × height.
    Image(int pixelWidth, int pixelHeight, double scale, std::vector<std::uint32_t> pixels);
    // The same over pixels already shared (ImageContext hands its canvas over so).
    // REQUIRES: as above, pixels not null.
    static Image sharing(int pixelWidth, int pixelHeight, double scale,
                         std::shared_ptr<const std::vector<std::uint32_t>> pixels);

    // A PNG file or its bytes at the given scale; none when unreadable or not a PNG.
    static std::optional<Image> fromPNGFile(const std::filesystem::path& file, double scale = 1);
    static std::optional<Image> fromPNGData(const std::vector<std::uint8_t>& data, double scale = 1);
    // The bundle's image of that name: "<name>@<n>x.png" for the main screen's scale
    // first, then the other scales from 3 down, then "<name>.png" at scale 1
    // (Bundle::pathForImage finds each file); none when there is no such file.
    // A file "<name>~dark" found the same way is the image's dark appearance, as an
    // asset catalogue's image set carries one.
    static std::optional<Image> named(std::string_view name, const Bundle& bundle);

    // The picture for an appearance: the dark one in the dark style when the image
    // has one, else this image (without its variant).
    Image resolved(const TraitCollection& traits) const;
    bool hasDarkAppearance() const { return dark_ != nullptr; }
    // This image with `dark` as its dark appearance.
    Image withDarkAppearance(const Image& dark) const;

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    double scale() const { return scale_; }
    double width() const { return pixelWidth_ / scale_; }    // points
    double height() const { return pixelHeight_ / scale_; }  // points
    const std::vector<std::uint32_t>& pixels() const { return pixels_ ? *pixels_ : noPixels(); }
    // REQUIRES: 0 <= x < pixelWidth, 0 <= y < pixelHeight.
    std::uint32_t pixel(int x, int y) const { return pixels()[static_cast<std::size_t>(y) * pixelWidth_ + x]; }
    // True when every pixel is fully transparent.
    bool isBlank() const;

    // PNG with straight (not premultiplied) 8-bit RGBA; throws ImageError.
    std::vector<std::uint8_t> pngData() const;
    void writePNG(const std::filesystem::path& file) const;

    bool operator==(const Image& other) const;

private:
    static const std::vector<std::uint32_t>& noPixels();  // what a moved-from image holds

    int pixelWidth_;
    int pixelHeight_;
    double scale_;
    std::shared_ptr<const std::vector<std::uint32_t>> pixels_;  // shared by copies; none once moved from
    std::shared_ptr<const Image> dark_;  // none: one picture for every appearance
};

}  // namespace platform
