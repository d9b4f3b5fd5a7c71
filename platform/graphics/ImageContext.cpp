#include "platform/graphics/ImageContext.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/foundation/SystemInfo.hpp"
#include "platform/graphics/TextBackend.hpp"

namespace platform {

namespace tb = text_backend;

namespace {

// Canvases of a widget's size are megabytes: memory the allocator gives back to
// the system between two renderings comes back page by page, each page a fault
// on first touch, which cost more than the drawing. A few released canvases are
// kept for the next one of the same size. Never destroyed: an image may outlive
// every static at exit.
class CanvasPool {
public:
    static CanvasPool& shared() {
        static auto* pool = new CanvasPool;
        return *pool;
    }

    // A buffer of `count` pixels, holding whatever it held.
    std::vector<std::uint32_t> take(std::size_t count) {
        if (count >= kept) {
            std::lock_guard lock(mutex_);
            for (auto it = free_.begin(); it != free_.end(); ++it) {
                if (it->size() != count) continue;
                std::vector<std::uint32_t> buffer = std::move(*it);
                free_.erase(it);
                return buffer;
            }
        }
        return std::vector<std::uint32_t>(count);
    }

    void give(std::vector<std::uint32_t>&& buffer) {
        if (buffer.size() < kept || buffer.size() > largest) return;
        std::lock_guard lock(mutex_);
        if (free_.size() >= slots) free_.erase(free_.begin());  // the oldest goes
        free_.push_back(std::move(buffer));
    }

private:
    static constexpr std::size_t kept = 64 * 1024;           // pixels; smaller ones cost the allocator little
    static constexpr std::size_t largest = 4 * 1024 * 1024;  // pixels (16 MB)
    static constexpr std::size_t slots = 2;
    std::mutex mutex_;
    std::vector<std::vector<std::uint32_t>> free_;
};

}  // namespace

struct ImageContext::State {
    Size size;
    double scale = 1;
    bool opaque = false;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::vector<std::uint32_t> pixels;  // the surface's memory, rows without padding
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::vector<double> alphas{1.0};  // the opacity of each saved state, innermost last

    ~State() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
        if (!pixels.empty()) CanvasPool::shared().give(std::move(pixels));
    }
    double alpha() const { return alphas.back(); }
};

namespace {

constexpr int maximumSide = 32767;  // cairo's limit

std::optional<int> pixelSide(double points, double scale) {
    if (!(points > 0) || !std::isfinite(points)) return std::nullopt;
    // Rounded up, forgiving the error of a product like 60 × 3 that lands just above a whole number.
    double pixels = std::ceil(points * scale - 1e-9);
    if (pixels < 1 || pixels > maximumSide) return std::nullopt;
    return static_cast<int>(pixels);
}

void setSource(cairo_t* cr, const Color& color, double alpha) {
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * alpha);
}

void tracePath(cairo_t* cr, const Path& path) {
    using Kind = Path::Element::Kind;
    cairo_new_path(cr);
    for (const auto& element : path.elements()) {
        const Point* p = element.points;
        switch (element.kind) {
            case Kind::move:
                cairo_move_to(cr, p[0].x, p[0].y);
                break;
            case Kind::line:
                cairo_line_to(cr, p[0].x, p[0].y);
                break;
            case Kind::curve:
                cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                break;
            case Kind::arc:
                if (element.clockwise)
                    cairo_arc(cr, p[0].x, p[0].y, element.radius, element.startAngle, element.endAngle);
                else
                    cairo_arc_negative(cr, p[0].x, p[0].y, element.radius, element.startAngle, element.endAngle);
                break;
            case Kind::close:
                cairo_close_path(cr);
                break;
        }
    }
}

}  // namespace

std::optional<ImageContext> ImageContext::begin(Size size, bool opaque, double scale) {
    if (!(scale > 0) || !std::isfinite(scale)) scale = SystemInfo::device().screenScale;
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    auto width = pixelSide(size.width, scale);
    auto height = pixelSide(size.height, scale);
    if (!width || !height) return std::nullopt;

    auto state = std::make_unique<State>();
    state->size = size;
    state->scale = scale;
    state->opaque = opaque;
    state->pixelWidth = *width;
    state->pixelHeight = *height;
    const cairo_format_t format = opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    // Both formats take 4 bytes a pixel with no row padding, so the surface can
    // draw straight into the pixels an Image keeps.
    if (cairo_format_stride_for_width(format, *width) != *width * 4) return std::nullopt;
    state->pixels = CanvasPool::shared().take(static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height));
    state->surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(state->pixels.data()), format,
                                                         *width, *height, *width * 4);
    if (cairo_surface_status(state->surface) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    state->cr = cairo_create(state->surface);
    // Cleared as cairo clears a surface it allocates, so it knows the canvas is
    // clear and composites the first drawing exactly as onto its own.
    cairo_set_operator(state->cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(state->cr);
    cairo_set_operator(state->cr, CAIRO_OPERATOR_OVER);
    if (opaque) {
        cairo_set_source_rgb(state->cr, 0, 0, 0);
        cairo_paint(state->cr);
    }
    cairo_scale(state->cr, scale, scale);
    return ImageContext(std::move(state));
}

std::optional<Image> ImageContext::render(Size size, bool opaque, double scale,
                                          const std::function<void(ImageContext&)>& draw) {
    auto context = begin(size, opaque, scale);
    if (!context) return std::nullopt;
    draw(*context);
    return context->takeImage();
}

ImageContext::ImageContext(std::unique_ptr<State> state) : state_(std::move(state)) {}
ImageContext::ImageContext(ImageContext&&) noexcept = default;
ImageContext& ImageContext::operator=(ImageContext&&) noexcept = default;
ImageContext::~ImageContext() = default;

Size ImageContext::size() const {
    return state_->size;
}
double ImageContext::scale() const {
    return state_->scale;
}
bool ImageContext::isOpaque() const {
    return state_->opaque;
}
int ImageContext::pixelWidth() const {
    return state_->pixelWidth;
}
int ImageContext::pixelHeight() const {
    return state_->pixelHeight;
}

void ImageContext::fill(const Rect& rect, const Color& color) {
    fill(Path::rect(rect), color);
}

void ImageContext::fill(const Path& path, const Color& color) {
    tracePath(state_->cr, path);
    setSource(state_->cr, color, state_->alpha());
    cairo_fill(state_->cr);
}

void ImageContext::fillRoundedRect(const Rect& rect, double cornerRadius, const Color& color) {
    fill(Path::roundedRect(rect, cornerRadius), color);
}

void ImageContext::stroke(const Path& path, const Color& color, double lineWidth) {
    tracePath(state_->cr, path);
    setSource(state_->cr, color, state_->alpha());
    cairo_set_line_width(state_->cr, std::max(lineWidth, 0.0));
    cairo_stroke(state_->cr);
}

namespace {

// Traces the path and sets the line's width, caps, joins and dashes for a stroke.
void prepareStroke(cairo_t* cr, const Path& path, const StrokeStyle& style) {
    tracePath(cr, path);
    cairo_set_line_width(cr, std::max(style.lineWidth, 0.0));
    cairo_set_line_cap(cr, style.lineCap == StrokeStyle::LineCap::round    ? CAIRO_LINE_CAP_ROUND
                           : style.lineCap == StrokeStyle::LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                                           : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, style.lineJoin == StrokeStyle::LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                            : style.lineJoin == StrokeStyle::LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                             : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, style.miterLimit);
    // cairo puts a context in an error state for a pattern of only zeros or a negative length.
    bool usable = !style.dash.empty();
    double total = 0;
    for (double length : style.dash) {
        if (!(length >= 0) || !std::isfinite(length)) usable = false;
        total += length;
    }
    if (usable && total > 0)
        cairo_set_dash(cr, style.dash.data(), static_cast<int>(style.dash.size()), style.dashPhase);
}

cairo_pattern_t* gradientPattern(cairo_pattern_t* gradient, const std::vector<GradientStop>& stops, double alpha) {
    for (const auto& stop : stops)
        cairo_pattern_add_color_stop_rgba(gradient, std::clamp(stop.location, 0.0, 1.0), stop.color.red,
                                          stop.color.green, stop.color.blue, stop.color.alpha * alpha);
    return gradient;
}

// Strokes the path with the pattern, then lets the pattern go.
void strokeWithPattern(cairo_t* cr, const Path& path, const StrokeStyle& style, cairo_pattern_t* pattern) {
    cairo_save(cr);
    prepareStroke(cr, path, style);
    cairo_set_source(cr, pattern);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

}  // namespace

void ImageContext::stroke(const Path& path, const Color& color, const StrokeStyle& style) {
    cairo_t* cr = state_->cr;
    cairo_save(cr);
    prepareStroke(cr, path, style);
    setSource(cr, color, state_->alpha());
    cairo_stroke(cr);
    cairo_restore(cr);
}

void ImageContext::strokeLinearGradient(const Path& path, const std::vector<GradientStop>& stops, Point start,
                                        Point end, const StrokeStyle& style) {
    strokeWithPattern(
        state_->cr, path, style,
        gradientPattern(cairo_pattern_create_linear(start.x, start.y, end.x, end.y), stops, state_->alpha()));
}

void ImageContext::strokeRadialGradient(const Path& path, const std::vector<GradientStop>& stops, Point center,
                                        double startRadius, double endRadius, const StrokeStyle& style) {
    strokeWithPattern(state_->cr, path, style,
                      gradientPattern(cairo_pattern_create_radial(center.x, center.y, std::max(startRadius, 0.0),
                                                                  center.x, center.y, std::max(endRadius, 0.0)),
                                      stops, state_->alpha()));
}

void ImageContext::fillRadialGradient(const Path& path, const std::vector<GradientStop>& stops, Point center,
                                      double startRadius, double endRadius) {
    cairo_pattern_t* gradient = cairo_pattern_create_radial(center.x, center.y, std::max(startRadius, 0.0), center.x,
                                                            center.y, std::max(endRadius, 0.0));
    for (const auto& stop : stops)
        cairo_pattern_add_color_stop_rgba(gradient, std::clamp(stop.location, 0.0, 1.0), stop.color.red,
                                          stop.color.green, stop.color.blue, stop.color.alpha * state_->alpha());
    tracePath(state_->cr, path);
    cairo_set_source(state_->cr, gradient);
    cairo_fill(state_->cr);
    cairo_pattern_destroy(gradient);
}

void ImageContext::fillLinearGradient(const Path& path, const std::vector<GradientStop>& stops, Point start,
                                      Point end) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (const auto& stop : stops)
        cairo_pattern_add_color_stop_rgba(gradient, std::clamp(stop.location, 0.0, 1.0), stop.color.red,
                                          stop.color.green, stop.color.blue, stop.color.alpha * state_->alpha());
    tracePath(state_->cr, path);
    cairo_set_source(state_->cr, gradient);
    cairo_fill(state_->cr);
    cairo_pattern_destroy(gradient);
}

void ImageContext::clear(const Rect& rect) {
    cairo_save(state_->cr);
    tracePath(state_->cr, Path::rect(rect));
    if (state_->opaque) {
        cairo_set_source_rgb(state_->cr, 0, 0, 0);
        cairo_set_operator(state_->cr, CAIRO_OPERATOR_SOURCE);
    } else {
        cairo_set_operator(state_->cr, CAIRO_OPERATOR_CLEAR);
    }
    cairo_fill(state_->cr);
    cairo_restore(state_->cr);
}

namespace {

// Draws through a group when the state is translucent, since colour glyphs and
// images take no alpha of their own.
template <typename Draw>
void withAlpha(cairo_t* cr, double alpha, Draw draw) {
    if (alpha >= 1) {
        draw();
        return;
    }
    cairo_push_group(cr);
    draw();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

void showLayout(cairo_t* cr, const AttributedString& string, Point origin, tb::LineMode mode) {
    if (string.empty()) return;
    auto context = tb::makeContext();
    // The layout follows the context's transformation so glyphs are rendered at device resolution.
    pango_cairo_update_context(cr, context.get());
    auto layout = tb::makeLayout(context.get(), string, mode);
    cairo_move_to(cr, origin.x, origin.y);
    pango_cairo_show_layout(cr, layout.get());
}

}  // namespace

void ImageContext::draw(const AttributedString& string, Point point) {
    cairo_t* cr = state_->cr;
    withAlpha(cr, state_->alpha(), [&] { showLayout(cr, string, point, {}); });
}

void ImageContext::draw(const AttributedString& string, const Rect& rect) {
    cairo_t* cr = state_->cr;
    cairo_save(cr);
    tracePath(cr, Path::rect(rect));
    cairo_clip(cr);
    withAlpha(cr, state_->alpha(), [&] { showLayout(cr, string, {rect.minX(), rect.minY()}, {false, rect.width()}); });
    cairo_restore(cr);
}

void ImageContext::draw(const AttributedString& string, Point origin, const TextFrameOptions& options) {
    if (string.empty()) return;
    cairo_t* cr = state_->cr;
    withAlpha(cr, state_->alpha(), [&] {
        auto context = tb::makeContext();
        pango_cairo_update_context(cr, context.get());
        auto layout = tb::makeFrameLayout(context.get(), string, options);
        cairo_move_to(cr, origin.x, origin.y);
        pango_cairo_show_layout(cr, layout.get());
    });
}

void ImageContext::draw(const Image& image, const Rect& rect) {
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0 || rect.isEmpty()) return;
    // An ARGB row takes 4 bytes a pixel with no padding, as an Image keeps it: cairo
    // reads the image's own pixels (a source surface is only read).
    const int stride = image.pixelWidth() * 4;
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.pixelWidth()) != stride) return;
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels().data())), CAIRO_FORMAT_ARGB32,
        image.pixelWidth(), image.pixelHeight(), stride);
    cairo_t* cr = state_->cr;
    cairo_save(cr);
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    cairo_scale(cr, rect.size.width / image.pixelWidth(), rect.size.height / image.pixelHeight());
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Edge pixels are repeated outwards for the filter, so the borders do not fade.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, image.pixelWidth(), image.pixelHeight());
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, state_->alpha());
    cairo_restore(cr);
    cairo_surface_destroy(source);
}

void ImageContext::saveState() {
    cairo_save(state_->cr);
    state_->alphas.push_back(state_->alpha());
}

void ImageContext::restoreState() {
    if (state_->alphas.size() == 1) return;  // unbalanced: nothing saved
    cairo_restore(state_->cr);
    state_->alphas.pop_back();
}

void ImageContext::translate(double dx, double dy) {
    cairo_translate(state_->cr, dx, dy);
}

void ImageContext::scaleBy(double sx, double sy) {
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) return;  // cairo cannot invert it
    cairo_scale(state_->cr, sx, sy);
}

void ImageContext::rotate(double radians) {
    if (!std::isfinite(radians)) return;
    cairo_rotate(state_->cr, radians);
}

void ImageContext::clip(const Path& path) {
    tracePath(state_->cr, path);
    cairo_clip(state_->cr);
}

void ImageContext::setAlpha(double alpha) {
    state_->alphas.back() = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
}

Image ImageContext::takeImage() {
    if (!state_->surface) return image();
    cairo_surface_flush(state_->surface);
    cairo_destroy(state_->cr);
    cairo_surface_destroy(state_->surface);
    state_->surface = nullptr;
    // A context in cairo's error state: whatever is drawn after this is dropped.
    state_->cr = cairo_create(nullptr);
    // An opaque surface leaves the alpha byte undefined.
    if (state_->opaque)
        for (auto& pixel : state_->pixels) pixel |= 0xFF000000u;
    // The pixels go back to the pool when the last image sharing them goes.
    auto* kept = new std::vector<std::uint32_t>(std::move(state_->pixels));
    state_->pixels.clear();
    std::shared_ptr<const std::vector<std::uint32_t>> shared(kept, [](const std::vector<std::uint32_t>* pixels) {
        CanvasPool::shared().give(std::move(*const_cast<std::vector<std::uint32_t>*>(pixels)));
        delete pixels;
    });
    return Image::sharing(state_->pixelWidth, state_->pixelHeight, state_->scale, std::move(shared));
}

Image ImageContext::image() const {
    if (!state_->surface) return Image(0, 0, state_->scale, std::vector<std::uint32_t>{});
    cairo_surface_flush(state_->surface);
    const unsigned char* data = cairo_image_surface_get_data(state_->surface);
    int stride = cairo_image_surface_get_stride(state_->surface);
    int width = state_->pixelWidth, height = state_->pixelHeight;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        auto* row = pixels.data() + static_cast<std::size_t>(y) * width;
        std::memcpy(row, data + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(width) * 4);
        // An opaque surface leaves the alpha byte undefined.
        if (state_->opaque)
            for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
    }
    return Image(width, height, state_->scale, std::move(pixels));
}

}  // namespace platform
