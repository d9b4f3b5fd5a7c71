#include "watch/focus/FocusProgressPages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/Builder.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/store/PropertyValues.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::StrokeStyle;
using platform::View;

namespace {

Font clockFont() {
    return Font::systemFont(30, Font::Weight::semibold, Font::Design::rounded);
}

StrokeStyle roundStroke(double width) {
    StrokeStyle style;
    style.lineWidth = width;
    style.lineCap = StrokeStyle::LineCap::round;
    style.lineJoin = StrokeStyle::LineJoin::round;
    style.miterLimit = 10;
    return style;
}

// A circle of `diameter`, trimmed to from…to and stroked, centred in its place.
View arc(double diameter, double from, double to, const platform::Color& color, StrokeStyle style) {
    platform::Shape circle = platform::Shape::circle();
    if (from > 0 || to < 1) circle = circle.trim(from, to);
    return ui::Stroke(circle, paint(color), style).frame(diameter, diameter);
}

// The drawing of a page, given the offered size and the radius r = min(w, h) / 2 − 10,
// at the back, and the duration view in front.
View page(std::function<View(platform::Size, double)> drawing, View front) {
    View container = ui::GeometryReader([drawing](platform::Size size) {
        double r = std::min(size.width, size.height) * 0.5 - 10;
        return ui::ZStack({drawing(size, r)}).frame(size.width, size.height);
    });
    View stack = ui::ZStack({container, std::move(front)}).padding(platform::Edges::top, 10);
    return ui::ignoresSafeArea(stack).frame({.maxWidth = ui::inf, .maxHeight = ui::inf});
}

}  // namespace

std::string focusClockText(double duration) {
    const long long t = watchvalues::wholeSeconds(duration);
    const long long hours = t / 3600, minutes = t / 60 - hours * 60, seconds = t % 60;
    char buffer[48];
    if (t < 3600)
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", minutes, seconds);
    else
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", hours, minutes, seconds);
    return buffer;
}

std::vector<std::string> focusClockCells(double duration) {
    std::vector<std::string> cells;
    for (char c : focusClockText(duration)) cells.emplace_back(1, c);
    while (cells.size() < 9) cells.emplace_back(".");
    return cells;
}

double pomodoroSegmentFill(double p, int index, int sessions) {
    const double s = 1.0 / std::max(1, sessions);
    if (p <= index * s) return 0;
    if (p >= (index + 1) * s) return 1;
    return (p - index * s) / s;
}

CountdownRing countdownRing(double duration, double goal) {
    double p = 0;
    if (goal > 0 && duration <= goal) p = duration / goal;
    return {p, p >= 1 ? 16.0 : 12.0};
}

std::optional<std::string> breakButtonTitle(bool isBreak, bool isWaitingForBreak) {
    if (isBreak) return std::string("Skip");
    if (isWaitingForBreak) return std::string("Break");
    return std::nullopt;
}

View FocusProgressPages::DurationView::body(const platform::EnvironmentValues&) const {
    std::vector<View> cells;
    for (const auto& cell : focusClockCells(duration)) {
        if (cell == ":")
            cells.push_back(ui::Verbatim(":")
                                .font(clockFont())
                                .view()
                                .fixedSize()
                                .frame({.minWidth = 6})
                                .padding(platform::Edges::bottom, 5));
        else if (cell == ".")
            cells.push_back(ui::Verbatim("").view().frame(0, std::nullopt));
        else
            // Every digit takes 17 points, whatever its glyph's own width, so the row
            // keeps its width as the digits change.
            cells.push_back(ui::Verbatim(cell).font(clockFont()).view().fixedSize().frame(17, std::nullopt));
    }
    View time = ui::HStack(platform::VerticalAlignment::center, 0, cells)
                    .foregroundColor(platform::Color::white())
                    .padding(platform::Edges::top, 24)
                    .padding(platform::Edges::horizontal, 20)
                    .identifier("progress.time");
    View below;
    if (buttonTitle) {
        auto action = buttonAction;
        View label = ui::Key(*buttonTitle)
                         .font(Font::systemFont(11))
                         .foregroundColor(platform::Color::white())
                         .view()
                         .frame(52, 24)
                         .background(paint(buttonBackgroundColor.value_or(UIColor::hex1E1E25())))
                         .clipShape(platform::Shape::roundedRectangle(12, true));
        below = ui::buttonStyle(ui::Button(label,
                                           [action] {
                                               if (action) action();
                                           }),
                                "plain")
                    .identifier("progress.breakButton");
    } else {
        below = ui::Verbatim(emoji.value_or(""))
                    .font(Font::systemFont(15))
                    .view()
                    .frame(std::nullopt, 24)
                    .identifier("progress.emoji");
    }
    return ui::VStack(platform::HorizontalAlignment::center, 0, {time, below});
}

View FocusProgressPages::DurationView::view() const {
    return ui::Component("FocusProgressView.DurationView", *this, {{"duration", focusClockText(duration)}});
}

View FocusProgressPages::PomodoroView::body(const platform::EnvironmentValues& env) const {
    const double p = focusSession->pomodoroDisplayProgress();
    const bool isBreak = focusSession->isBreak();
    // The title follows the phase at once: the published waiting flag outlives a
    // skipped break until the next running tick, but a session that has not yet
    // reached its goal waits for no break.
    bool waiting = focusSession->isWaitingForBreak();
    if (const auto* timer = dynamic_cast<const PomodoroTimer*>(focusSession->timer()))
        waiting = waiting && !timer->isBreak() && timer->duration() >= timer->goal();
    const int count = std::max(1, sessions);
    const bool dark = isBreak || env.isLuminanceReduced;
    View drawing = ui::EmptyView();
    auto figure = [p, count, dark](platform::Size, double r) {
        const double s = 1.0 / count, g = 0.033, d = 2 * (r - 6);
        std::vector<View> segments;
        for (int i = 0; i < count; ++i) {
            const double a = g / 2 + i * s, fill = pomodoroSegmentFill(p, i, count);
            std::vector<View> layers;
            if (fill >= 1) {
                layers.push_back(arc(d, a, a + (s - g), UIColor::hex659EF0(), roundStroke(12)));
            } else {
                layers.push_back(arc(d, a, a + (s - g), UIColor::hex131318(), roundStroke(12)));
                if (fill > 0) layers.push_back(arc(d, a, a + (s - g) * fill, UIColor::hex659EF0(), roundStroke(12)));
            }
            segments.push_back(ui::ZStack(layers).identifier("pomodoro.segment." + std::to_string(i)));
        }
        View ring = ui::ZStack(segments).rotationEffect(-M_PI / 2).animation("linear 0.1");
        const double inner = 2 * (r - 12);
        View background = ui::resizable(ui::Image(dark ? "focus.timer.pomodoro.bg.break" : "focus.timer.pomodoro.bg"))
                              .frame(inner, inner)
                              .identifier("pomodoro.background");
        return ui::ZStack({ring, background});
    };
    // The flags of this drawing choose the title and the action.
    auto session = focusSession;
    std::function<void()> action = [session, isBreak, waiting] {
        if (isBreak)
            session->skipBreak();
        else if (waiting)
            session->startBreak();
    };
    DurationView front{focusContext->tag.emoji, focusSession->displayDuration(), breakButtonTitle(isBreak, waiting),
                       dark ? UIColor::hex1E1E25() : platform::Color::black().withAlpha(0.3), action};
    return page(figure, front.view());
}

View FocusProgressPages::PomodoroView::view() const {
    return ui::Component("FocusProgressView.PomodoroView", *this, {{"sessions", std::to_string(sessions)}});
}

View FocusProgressPages::CountdownView::body(const platform::EnvironmentValues&) const {
    const CountdownRing ring = countdownRing(duration, goal);
    auto figure = [ring](platform::Size, double r) {
        const double w = ring.lineWidth, d = 2 * (r - w / 2);
        StrokeStyle track;
        track.lineWidth = w;
        std::vector<View> layers{arc(d, 0, 1, UIColor::hex131318(), track).identifier("countdown.track")};
        if (ring.progress > 0)
            layers.push_back(arc(d, 0, std::min(ring.progress, 1.0), UIColor::hexAF8FF3(), roundStroke(w))
                                 .identifier("countdown.arc"));
        return ui::ZStack(layers).animation("linear 0.1").rotationEffect(-M_PI / 2);
    };
    DurationView front{focusContext->tag.emoji, duration, std::nullopt, std::nullopt, nullptr};
    return page(figure, front.view());
}

View FocusProgressPages::CountdownView::view() const {
    return ui::Component("FocusProgressView.CountdownView", *this);
}

View FocusProgressPages::AddTimeView::body(const platform::EnvironmentValues&) const {
    const long long c = watchvalues::wholeSeconds(duration) % 60;
    auto figure = [c](platform::Size, double r) {
        std::vector<View> ticks;
        for (int i = 0; i < 60; ++i) {
            const bool current = i == c;
            View tick = ui::Fill(platform::Shape::roundedRectangle(1, true),
                                 paint(i <= c ? UIColor::hex6FAAFF() : platform::Color::white(1, 0.15)))
                            .frame(2, current ? 16 : 10)
                            .padding(platform::Edges::bottom, current ? 0 : 6)
                            .frame(2, 16, platform::Alignment::top)
                            .offset(0, 8 - r)
                            .rotationEffect(i * 6 * M_PI / 180)
                            .animation("linear 0.1")
                            .identifier("addTime.tick." + std::to_string(i));
            ticks.push_back(tick);
        }
        return ui::ZStack(ticks);
    };
    DurationView front{focusContext->tag.emoji, duration, std::nullopt, std::nullopt, nullptr};
    return page(figure, front.view());
}

View FocusProgressPages::AddTimeView::view() const {
    return ui::Component("FocusProgressView.AddTimeView", *this);
}

}  // namespace dorvane
