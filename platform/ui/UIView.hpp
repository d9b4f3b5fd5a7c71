#pragma once
// The application's imperative views, as far as shared code touches them: a view
// with its layer (corner radius and curve, affine transform), and block-based
// animations timed by the main run loop. Views are reference objects; use them
// from the main thread, as the platform requires.
#include <functional>
#include <memory>

namespace platform {

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    bool isIdentity() const { return *this == identity(); }
    bool operator==(const AffineTransform&) const = default;
};

enum class CornerCurve { circular, continuous };

class Layer {
public:
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    CornerCurve cornerCurve() const { return cornerCurve_; }
    void setCornerCurve(CornerCurve curve) { cornerCurve_ = curve; }
    const AffineTransform& affineTransform() const { return transform_; }
    void setAffineTransform(const AffineTransform& transform) { transform_ = transform; }

private:
    double cornerRadius_ = 0;
    CornerCurve cornerCurve_ = CornerCurve::circular;
    AffineTransform transform_;
};

class UIView : public std::enable_shared_from_this<UIView> {
public:
    static std::shared_ptr<UIView> make() { return std::shared_ptr<UIView>(new UIView); }

    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }

    // Runs `animations` at once, so what they set is the views' new state, and the
    // change is shown over `duration` seconds; `completion` then runs on the main
    // queue with true, after `duration` seconds of clock time (at once for 0 or less).
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});

private:
    UIView() = default;
    Layer layer_;
};

}  // namespace platform
