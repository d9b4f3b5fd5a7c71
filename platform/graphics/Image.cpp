#include "platform/graphics/Image.hpp"

#include <algorithm>
#include <stdexcept>

namespace platform {

Image::Image(int pixelWidth, int pixelHeight, double scale, std::vector<std::uint32_t> pixels)
    : pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), scale_(scale), pixels_(std::move(pixels)) {
    if (pixelWidth < 0 || pixelHeight < 0 || !(scale > 0) ||
        pixels_.size() != static_cast<size_t>(pixelWidth) * static_cast<size_t>(pixelHeight))
        throw std::invalid_argument("Image: size, scale and pixels do not agree");
}

bool Image::isBlank() const {
    return std::all_of(pixels_.begin(), pixels_.end(), [](std::uint32_t p) { return (p >> 24) == 0; });
}

}  // namespace platform
