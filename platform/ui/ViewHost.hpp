#pragma once
// A small host for interactive screens, as the system runs an app's views: it
// evaluates a root view, keeps the views' own state and observed objects from one
// evaluation to the next, runs the appear, change and receive hooks, shows the
// pushed screens and presented sheets over the screen with their toolbars, title,
// back button and backgrounds,
// and lets a person or a test press, toggle, drag, swipe and turn the crown. Every
// input re-evaluates until nothing changes. Animations are recorded, not drawn.
// Main thread only; one host per screen.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.hpp"
#include "platform/ui/Interaction.hpp"
#include "platform/ui/ResolvedTree.hpp"

namespace platform {

class ViewHost {
public:
    // `root` is called at each evaluation; `canvas` is the screen in points.
    ViewHost(std::function<View()> root, Size canvas, EnvironmentValues environment);
    ~ViewHost();
    ViewHost(const ViewHost&) = delete;
    ViewHost& operator=(const ViewHost&) = delete;

    // Evaluates if anything changed since the last evaluation (or never evaluated).
    void update();
    // Evaluates now, whatever changed.
    void reload();
    void setEnvironment(EnvironmentValues environment);
    const EnvironmentValues& environment() const;

    // The laid-out screen: the top presentation inside the host's chrome.
    const ResolvedNode& screen();
    // How many screens are shown over the root view: pushed ones and sheets.
    int presentationDepth();
    // How many of those a navigation stack pushed.
    int navigationDepth();
    // The back button of the pushed screen on top: writes false to its link's flag.
    // False when the top screen was not pushed or hides its back button.
    bool back();
    // The person closes the sheet on top (swipe or close button): writes false to its
    // binding. False when the top screen is no sheet or its interactive dismissal is off.
    bool dismissSheet();

    // Inputs. `target` is a test identifier, else a button's or a text's shown title.
    // Each returns whether something took the input; a disabled button takes nothing.
    bool tap(const std::string& target);
    bool drag(const std::string& target, double dx, double dy);
    // The crown turned by `detents` steps: the focused view's crown binding or
    // wheel, else the page view.
    bool rotateCrown(double detents);
    // The page view on screen turned by `pages`.
    bool swipe(int pages);
    // The wheel inside `target` scrolled by `rows`.
    bool scrollWheel(const std::string& target, int rows);

    // The identity of the focused interactive view, if any.
    std::optional<std::string> focusedIdentity();
    // Every animation started so far, oldest first.
    const std::vector<std::string>& animations() const;
    // The screen drawn at `scale`, on black.
    std::optional<Image> render(double scale = 2);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
