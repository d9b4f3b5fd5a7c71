#pragma once
// Pixel helpers and font files for the graphics tests.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/graphics/Image.hpp"

namespace testsupport {

inline const std::filesystem::path dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline int alphaOf(std::uint32_t pixel) {
    return static_cast<int>(pixel >> 24);
}
inline int redOf(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 16) & 0xFF);
}
inline int greenOf(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 8) & 0xFF);
}
inline int blueOf(std::uint32_t pixel) {
    return static_cast<int>(pixel & 0xFF);
}

// An opaque pixel whose channels differ widely: colour, not black, white or grey.
inline bool isColourful(std::uint32_t pixel) {
    int r = redOf(pixel), g = greenOf(pixel), b = blueOf(pixel);
    return alphaOf(pixel) == 255 && std::max({r, g, b}) - std::min({r, g, b}) >= 100;
}

struct PixelBox {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int count = 0;
};

// Where the pixels that satisfy `test` lie.
template <typename Test>
PixelBox pixelsWhere(const platform::Image& image, Test test) {
    PixelBox box;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (test(image.pixel(x, y))) {
                box.minX = std::min(box.minX, x);
                box.minY = std::min(box.minY, y);
                box.maxX = std::max(box.maxX, x);
                box.maxY = std::max(box.maxY, y);
                ++box.count;
            }
    return box;
}

// A copy of DejaVu Sans whose names read `name` (six letters) for "DejaVu": with
// "Zorvan", family "Zorvan Sans" and PostScript name "ZorvanSans", a face no
// system has installed.
inline std::filesystem::path writeRenamedDejaVu(const std::filesystem::path& folder, const std::string& name) {
    if (name.size() != 6) throw std::invalid_argument("the name must have six letters");
    std::ifstream in(dejaVuSans, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto replaceAll = [&bytes](const std::string& from, const std::string& to) {
        for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
            bytes.replace(at, from.size(), to);
    };
    auto utf16 = [](const std::string& ascii) {
        std::string wide;
        for (char c : ascii) wide += std::string(1, '\0') + c;
        return wide;
    };
    replaceAll("DejaVu", name);                // Macintosh name records, one byte per character
    replaceAll(utf16("DejaVu"), utf16(name));  // Windows name records, UTF-16BE
    auto file = folder / (name + "Sans.ttf");
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

}  // namespace testsupport
