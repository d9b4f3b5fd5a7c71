#include "platform/graphics/Image.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/DecodedFileCache.hpp"

namespace platform {

namespace {

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

// Any image surface cairo read, as premultiplied ARGB pixels (opaque formats get
// alpha 255).
std::optional<Image> imageOf(cairo_surface_t* loaded, double scale) {
    SurfacePtr source(loaded);
    if (cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    int width = cairo_image_surface_get_width(source.get());
    int height = cairo_image_surface_get_height(source.get());
    SurfacePtr argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_t* cr = cairo_create(argb.get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source.get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb.get());
    if (cairo_surface_status(argb.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;

    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    const unsigned char* data = cairo_image_surface_get_data(argb.get());
    int stride = cairo_image_surface_get_stride(argb.get());
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width, data + static_cast<std::size_t>(y) * stride,
                    static_cast<std::size_t>(width) * 4);
    return Image(width, height, scale, std::move(pixels));
}

struct ByteReader {
    const std::vector<std::uint8_t>* data;
    std::size_t position = 0;

    static cairo_status_t read(void* closure, unsigned char* out, unsigned int length) {
        auto* self = static_cast<ByteReader*>(closure);
        if (self->data->size() - self->position < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, self->data->data() + self->position, length);
        self->position += length;
        return CAIRO_STATUS_SUCCESS;
    }
};

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::vector<std::uint8_t>*>(closure)->insert(static_cast<std::vector<std::uint8_t>*>(closure)->end(),
                                                             data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::string scaleSuffix(int scale) {
    std::string suffix = "@";  // built piecewise: "@" + string trips a false GCC 12 -Wrestrict at -O3
    suffix += std::to_string(scale);
    suffix += 'x';
    return suffix;
}

}  // namespace

Image::Image(int pixelWidth, int pixelHeight, double scale, std::vector<std::uint32_t> pixels)
    : pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), scale_(scale) {
    if (pixelWidth < 0 || pixelHeight < 0 || !(scale > 0) ||
        pixels.size() != static_cast<size_t>(pixelWidth) * static_cast<size_t>(pixelHeight))
        throw std::invalid_argument("Image: size, scale and pixels do not agree");
    pixels_ = std::make_shared<const std::vector<std::uint32_t>>(std::move(pixels));
}

Image Image::sharing(int pixelWidth, int pixelHeight, double scale,
                     std::shared_ptr<const std::vector<std::uint32_t>> pixels) {
    if (pixelWidth < 0 || pixelHeight < 0 || !(scale > 0) || !pixels ||
        pixels->size() != static_cast<size_t>(pixelWidth) * static_cast<size_t>(pixelHeight))
        throw std::invalid_argument("Image: size, scale and pixels do not agree");
    Image image(0, 0, scale, std::vector<std::uint32_t>{});
    image.pixelWidth_ = pixelWidth;
    image.pixelHeight_ = pixelHeight;
    image.pixels_ = std::move(pixels);
    return image;
}

const std::vector<std::uint32_t>& Image::noPixels() {
    static const std::vector<std::uint32_t> none;
    return none;
}

bool Image::isBlank() const {
    const auto& all = pixels();
    return std::all_of(all.begin(), all.end(), [](std::uint32_t p) { return (p >> 24) == 0; });
}

std::optional<Image> Image::fromPNGFile(const std::filesystem::path& file, double scale) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    // Never destroyed: an image may be asked for while statics go at exit.
    static auto* decoded = new DecodedFileCache<Image>(512);
    return decoded->get(file, scale, [&](const std::vector<std::uint8_t>& bytes) { return fromPNGData(bytes, scale); });
}

std::optional<Image> Image::fromPNGData(const std::vector<std::uint8_t>& data, double scale) {
    ByteReader reader{&data};
    return imageOf(cairo_image_surface_create_from_png_stream(&ByteReader::read, &reader), scale);
}

namespace {

std::optional<Image> namedFile(std::string_view name, const Bundle& bundle) {
    if (name.empty()) return std::nullopt;
    double screenScale = SystemInfo::device().screenScale;
    int preferred = static_cast<int>(std::lround(screenScale));
    std::vector<int> scales;
    if (preferred >= 1) scales.push_back(preferred);
    for (int scale = 3; scale >= 2; --scale)
        if (scale != preferred) scales.push_back(scale);
    for (int scale : scales) {
        if (auto path = bundle.pathForImage(std::string(name) + scaleSuffix(scale)))
            if (auto image = Image::fromPNGFile(*path, scale)) return image;
    }
    if (auto path = bundle.pathForImage(name)) return Image::fromPNGFile(*path, 1);
    return std::nullopt;
}

}  // namespace

std::optional<Image> Image::named(std::string_view name, const Bundle& bundle) {
    auto image = namedFile(name, bundle);
    if (!image) return std::nullopt;
    if (auto dark = namedFile(std::string(name) + "~dark", bundle)) return image->withDarkAppearance(*dark);
    return image;
}

Image Image::resolved(const TraitCollection& traits) const {
    if (dark_ && traits.userInterfaceStyle == UserInterfaceStyle::dark) return *dark_;
    Image plain = *this;
    plain.dark_.reset();
    return plain;
}

Image Image::withDarkAppearance(const Image& dark) const {
    Image result = *this;
    Image variant = dark;
    variant.dark_.reset();
    result.dark_ = std::make_shared<const Image>(std::move(variant));
    return result;
}

bool Image::operator==(const Image& other) const {
    if (pixelWidth_ != other.pixelWidth_ || pixelHeight_ != other.pixelHeight_ || scale_ != other.scale_ ||
        (pixels_ != other.pixels_ && pixels() != other.pixels()))
        return false;
    if (!dark_ || !other.dark_) return !dark_ && !other.dark_;
    return *dark_ == *other.dark_;
}

std::vector<std::uint8_t> Image::pngData() const {
    if (pixelWidth_ == 0 || pixelHeight_ == 0) throw ImageError("an empty image has no PNG form");
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixelWidth_);
    std::vector<unsigned char> buffer(static_cast<std::size_t>(stride) * pixelHeight_);
    for (int y = 0; y < pixelHeight_; ++y)
        std::memcpy(buffer.data() + static_cast<std::size_t>(y) * stride,
                    pixels().data() + static_cast<std::size_t>(y) * pixelWidth_,
                    static_cast<std::size_t>(pixelWidth_) * 4);
    SurfacePtr surface(
        cairo_image_surface_create_for_data(buffer.data(), CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_, stride));
    std::vector<std::uint8_t> png;
    cairo_status_t status = cairo_surface_write_to_png_stream(surface.get(), &appendBytes, &png);
    if (status != CAIRO_STATUS_SUCCESS)
        throw ImageError(std::string("PNG encoding failed: ") + cairo_status_to_string(status));
    return png;
}

void Image::writePNG(const std::filesystem::path& file) const {
    auto png = pngData();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) throw ImageError("cannot write " + file.string());
}

}  // namespace platform
