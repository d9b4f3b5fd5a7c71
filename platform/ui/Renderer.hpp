#pragma once
// Draws a laid-out tree (ResolvedTree.hpp) into an image, at a chosen scale and in
// one of the widget rendering modes. The tree is only read. Any thread, one tree
// per thread at a time.
#include <optional>

#include "platform/graphics/Image.hpp"
#include "platform/ui/ResolvedTree.hpp"

namespace platform {

struct RenderOptions {
    Size canvas;
    double scale = 2;
    WidgetRenderingMode mode = WidgetRenderingMode::fullColor;
    // The canvas is clipped to a rounded rectangle of this radius (home-screen
    // widgets: 22); 0 clips nothing. Container-relative shapes take it too.
    double cornerRadius = 0;
    // Container backgrounds are drawn only when this is set (false in StandBy).
    bool showsContainerBackground = true;
    // Drawn under everything (StandBy's black, a wallpaper); none: transparent.
    std::optional<Color> backdrop;
    Color accentTint = Color::rgb(0.35, 0.6, 1);
};

// REQUIRES: layout() has run on `root`. None when the canvas cannot make an image.
std::optional<Image> render(const ResolvedNode& root, const RenderOptions& options);

}  // namespace platform
