#pragma once
// A bitmap to draw into: fills, strokes and gradients of paths, text (colour emoji
// included) and images, in points from the top-left corner; image() takes what
// was drawn. A context belongs to one thread at a time; separate contexts may be
// used on separate threads at once.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/AttributedString.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/Path.hpp"
#include "platform/graphics/TextFrame.hpp"

namespace platform {

struct GradientStop {
    double location = 0;  // 0 at the start point, 1 at the end point
    Color color;
};

// How a path is stroked: width, caps, joins and an optional dash pattern.
struct StrokeStyle {
    enum class LineCap { butt, round, square };
    enum class LineJoin { miter, round, bevel };
    double lineWidth = 1;
    LineCap lineCap = LineCap::butt;
    LineJoin lineJoin = LineJoin::miter;
    double miterLimit = 10;
    std::vector<double> dash;  // lengths on, off, on, …; empty: a solid line
    double dashPhase = 0;
    bool operator==(const StrokeStyle&) const = default;
};

class ImageContext {
public:
    // A context of `size` points at `scale` pixels per point (<= 0: the main
    // screen's, SystemInfo::device().screenScale), each pixel side the points
    // times the scale, rounded up. A transparent context starts clear; an opaque
    // one starts black and keeps every pixel opaque. None when a side is not a
    // positive finite number or passes 32767 pixels.
    static std::optional<ImageContext> begin(Size size, bool opaque = false, double scale = 0);
    // Draws with `draw` into a new context and returns its image; none as for begin().
    static std::optional<Image> render(Size size, bool opaque, double scale,
                                       const std::function<void(ImageContext&)>& draw);

    ImageContext(ImageContext&&) noexcept;
    ImageContext& operator=(ImageContext&&) noexcept;
    ~ImageContext();

    Size size() const;
    double scale() const;
    bool isOpaque() const;
    int pixelWidth() const;
    int pixelHeight() const;

    void fill(const Rect& rect, const Color& color);
    void fill(const Path& path, const Color& color);
    void fillRoundedRect(const Rect& rect, double cornerRadius, const Color& color);
    void stroke(const Path& path, const Color& color, double lineWidth);
    void stroke(const Path& path, const Color& color, const StrokeStyle& style);
    // Fills the path with colours blended along the line from start to end.
    void fillLinearGradient(const Path& path, const std::vector<GradientStop>& stops, Point start, Point end);
    // Fills the path with colours blended outwards from the centre, stop 0 at the start radius.
    void fillRadialGradient(const Path& path, const std::vector<GradientStop>& stops, Point center,
                            double startRadius, double endRadius);
    // Strokes the path as `style` says with the colours of a linear or a radial gradient.
    void strokeLinearGradient(const Path& path, const std::vector<GradientStop>& stops, Point start, Point end,
                              const StrokeStyle& style);
    void strokeRadialGradient(const Path& path, const std::vector<GradientStop>& stops, Point center,
                              double startRadius, double endRadius, const StrokeStyle& style);
    // Makes the rectangle transparent (black in an opaque context).
    void clear(const Rect& rect);

    // The text on one line, the top-left of the line at `point`.
    void draw(const AttributedString& string, Point point);
    // The text wrapped at the rectangle's width from its top-left, clipped to it.
    void draw(const AttributedString& string, const Rect& rect);
    // The text laid out as TextFrameOptions says (measureTextFrame), the top-left of
    // its first line at `origin`; not clipped.
    void draw(const AttributedString& string, Point origin, const TextFrameOptions& options);
    // The image scaled to fill the rectangle.
    void draw(const Image& image, const Rect& rect);

    // Graphics state: transformation, clip and alpha, saved and restored in pairs.
    void saveState();
    void restoreState();
    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    // Turns what is drawn after it by `radians`, clockwise on screen, about the origin.
    void rotate(double radians);
    void clip(const Path& path);
    // The opacity applied to everything drawn after it (0…1).
    void setAlpha(double alpha);

    // What has been drawn so far; the context stays usable.
    Image image() const;
    // What has been drawn, the canvas's pixels handed over without a copy; the
    // context draws nothing after it and answers an empty image.
    Image takeImage();

private:
    struct State;
    explicit ImageContext(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
