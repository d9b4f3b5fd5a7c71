#include "platform/ui/Text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace platform {
namespace {

// Whole seconds in a span, kept within what the formatting can hold.
long long wholeSeconds(double seconds) {
    if (!(seconds > 0)) return 0;  // also NaN
    return static_cast<long long>(std::floor(std::min(seconds, 1e15)));
}

std::string clockString(long long seconds, bool allowHours) {
    long long hours = seconds / 3600;
    char buffer[48];
    if (allowHours && hours > 0) {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", hours, seconds / 60 % 60, seconds % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", seconds / 60, seconds % 60);
    }
    return buffer;
}

std::string number(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> parseNumber(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    double value = 0;
    auto result = std::from_chars(text->data(), text->data() + text->size(), value);
    if (result.ec != std::errc() || result.ptr != text->data() + text->size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> parseFlag(const std::optional<std::string>& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

}  // namespace

Text Text::verbatim(std::string content) { return Text(std::move(content)); }

Text Text::timer(Date reference) { return Text(Timer{reference}); }

Text Text::timerInterval(DateInterval range, std::optional<Date> pauseTime, bool countsDown, bool showsHours) {
    return Text(TimerInterval{range, pauseTime, countsDown, showsHours});
}

std::string Text::renderedString(Date now) const {
    if (const auto* text = verbatimContent()) return *text;
    if (const auto* timer = timerContent()) return clockString(wholeSeconds(std::fabs(now - timer->reference)), true);

    const auto& interval = std::get<TimerInterval>(content_);
    Date moment = std::clamp(interval.pauseTime.value_or(now), interval.range.start(), interval.range.end());
    double shown = interval.countsDown ? interval.range.end() - moment : moment - interval.range.start();
    return clockString(wholeSeconds(shown), interval.showsHours);
}

View Text::view() const {
    View::Attributes attributes;
    switch (kind()) {
        case Kind::verbatim: attributes = {{"content", "verbatim"}, {"verbatim", *verbatimContent()}}; break;
        case Kind::timer:
            attributes = {{"content", "timer"},
                          {"reference", number(timerContent()->reference.timeIntervalSinceReferenceDate())}};
            break;
        case Kind::timerInterval: {
            const auto& interval = *timerIntervalContent();
            attributes = {{"content", "timerInterval"},
                          {"start", number(interval.range.start().timeIntervalSinceReferenceDate())},
                          {"end", number(interval.range.end().timeIntervalSinceReferenceDate())},
                          {"countsDown", interval.countsDown ? "true" : "false"},
                          {"showsHours", interval.showsHours ? "true" : "false"}};
            if (interval.pauseTime)
                attributes["pauseTime"] = number(interval.pauseTime->timeIntervalSinceReferenceDate());
            break;
        }
    }
    return View::make("Text", std::move(attributes));
}

std::optional<Text> Text::fromView(const View& view) {
    if (view.type() != "Text") return std::nullopt;
    auto content = view.attribute("content");
    if (content == "verbatim") {
        auto text = view.attribute("verbatim");
        if (!text) return std::nullopt;
        return verbatim(*text);
    }
    if (content == "timer") {
        auto reference = parseNumber(view.attribute("reference"));
        if (!reference) return std::nullopt;
        return timer(Date(*reference));
    }
    if (content == "timerInterval") {
        auto start = parseNumber(view.attribute("start"));
        auto end = parseNumber(view.attribute("end"));
        auto countsDown = parseFlag(view.attribute("countsDown"));
        auto showsHours = parseFlag(view.attribute("showsHours"));
        std::optional<Date> pauseTime;
        if (view.attribute("pauseTime")) {
            auto pause = parseNumber(view.attribute("pauseTime"));
            if (!pause) return std::nullopt;
            pauseTime = Date(*pause);
        }
        if (!start || !end || !countsDown || !showsHours || *end < *start) return std::nullopt;
        return timerInterval(DateInterval(Date(*start), Date(*end)), pauseTime, *countsDown, *showsHours);
    }
    return std::nullopt;
}

}  // namespace platform
