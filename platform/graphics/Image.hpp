#pragma once
// A bitmap image: size in points, scale (pixels per point) and premultiplied
// 32-bit ARGB pixels in native byte order, row after row. Plain value; drawing
// into images and writing them as PNG join with the rest of the graphics layer.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Image {
public:
    // REQUIRES: pixelWidth and pixelHeight >= 0, scale > 0, pixels.size() == width × height.
    Image(int pixelWidth, int pixelHeight, double scale, std::vector<std::uint32_t> pixels);

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    double scale() const { return scale_; }
    double width() const { return pixelWidth_ / scale_; }    // points
    double height() const { return pixelHeight_ / scale_; }  // points
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * pixelWidth_ + x]; }
    // True when every pixel is fully transparent.
    bool isBlank() const;

    bool operator==(const Image&) const = default;

private:
    int pixelWidth_;
    int pixelHeight_;
    double scale_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace platform
