#include "platform/ui/Text.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/foundation/DateFormatter.hpp"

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

std::string relativeString(long long seconds) {
    long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    char buffer[64];
    if (h > 0)
        std::snprintf(buffer, sizeof buffer, "%lld hr, %lld min", h, m);
    else if (m > 0)
        std::snprintf(buffer, sizeof buffer, "%lld min, %lld sec", m, s);
    else
        std::snprintf(buffer, sizeof buffer, "%lld sec", s);
    return buffer;
}

std::string number(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<double> parseFiniteNumber(const std::optional<std::string>& text) {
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

// The inner style wins; the outer fills what the inner leaves open.
Text::Style merged(const Text::Style& inner, const Text::Style& outer) {
    Text::Style style = inner;
    if (!style.font) style.font = outer.font;
    if (!style.weight) style.weight = outer.weight;
    if (!style.foreground) style.foreground = outer.foreground;
    if (!style.kerning) style.kerning = outer.kerning;
    if (!style.baselineOffset) style.baselineOffset = outer.baselineOffset;
    style.monospacedDigits = style.monospacedDigits || outer.monospacedDigits;
    return style;
}

// Symbols drawn inline: the characters that stand for the few the views use.
std::string symbolCharacter(const std::string& name);

using Segments = std::vector<std::pair<std::string, Text::Style>>;

void appendRun(const Text::Run& run, const EnvironmentValues& env, Segments& out);

// Splits a translated format at its placeholders and puts each argument's runs there.
void appendLocalized(const Text::Localized& localized, const Text::Style& style, const EnvironmentValues& env,
                     Segments& out) {
    std::optional<Bundle> named;
    if (localized.bundleIdentifier) named = Bundle::forIdentifier(*localized.bundleIdentifier);
    const Bundle& bundle = named ? *named : env.bundle;
    std::string format = bundle.localizedString(localized.key, std::nullopt, localized.table);
    std::string literal;
    std::size_t next = 0;
    auto flush = [&] {
        if (!literal.empty()) out.emplace_back(literal, style);
        literal.clear();
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            literal += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            literal += '%';
            ++i;
            continue;
        }
        // %[n$](@|d|ld|lld|i|u|lu|llu|f)
        std::size_t j = i + 1;
        std::optional<std::size_t> position;
        std::size_t digits = j;
        while (digits < format.size() && std::isdigit(static_cast<unsigned char>(format[digits]))) ++digits;
        if (digits > j && digits < format.size() && format[digits] == '$') {
            position = std::stoul(format.substr(j, digits - j)) - 1;
            j = digits + 1;
        }
        while (j < format.size() && format[j] == 'l') ++j;
        if (j >= format.size() || std::string_view("@diuf").find(format[j]) == std::string_view::npos) {
            literal += format[i];  // not a placeholder: kept as written
            continue;
        }
        std::size_t index = position.value_or(next++);
        flush();
        if (index < localized.arguments.size()) {
            for (const auto& run : localized.arguments[index].runs()) {
                Text::Run styled = run;
                styled.style = merged(run.style, style);
                appendRun(styled, env, out);
            }
        }
        i = j;
    }
    flush();
}

void appendRun(const Text::Run& run, const EnvironmentValues& env, Segments& out) {
    const Date now = env.now;
    std::visit(
        [&](const auto& content) {
            using T = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<T, std::string>) {
                out.emplace_back(content, run.style);
            } else if constexpr (std::is_same_v<T, Text::Timer>) {
                out.emplace_back(clockString(wholeSeconds(std::fabs(now - content.reference)), true), run.style);
            } else if constexpr (std::is_same_v<T, Text::TimerInterval>) {
                Date moment = std::clamp(content.pauseTime.value_or(now), content.range.start(), content.range.end());
                double shown = content.countsDown ? content.range.end() - moment : moment - content.range.start();
                out.emplace_back(clockString(wholeSeconds(shown), content.showsHours), run.style);
            } else if constexpr (std::is_same_v<T, Text::Localized>) {
                appendLocalized(content, run.style, env, out);
            } else if constexpr (std::is_same_v<T, Text::DateStyle>) {
                if (content.style == Text::DateStyle::Style::relative) {
                    out.emplace_back(relativeString(wholeSeconds(std::fabs(now - content.date))), run.style);
                } else {
                    DateFormatter formatter;
                    formatter.setLocale(env.locale);
                    formatter.setTimeZone(env.timeZone);
                    const char* pattern = content.style == Text::DateStyle::Style::time ? "jm" : "yMMMd";
                    out.emplace_back(formatter.stringFromTemplate(content.date, pattern), run.style);
                }
            } else {
                out.emplace_back(symbolCharacter(content.systemName), run.style);
            }
        },
        run.content);
}

std::string symbolCharacter(const std::string& name) {
    static const std::pair<const char*, const char*> table[] = {
        {"play.fill", "\u25B6"},
        {"pause.fill", "\u275A\u275A"},
        {"stop.fill", "\u25A0"},
        {"timer", "\u23F1"},
        {"clock", "\u23F2"},
        {"lock.fill", "\U0001F512"},
        {"checkmark", "\u2713"},
        {"xmark", "\u2715"},
        {"plus", "+"},
        {"minus", "\u2212"},
        {"chevron.right", "\u203A"},
        {"chevron.left", "\u2039"},
        {"hourglass", "\u231B"},
        {"moon.fill", "\u263E"},
        {"star.fill", "\u2605"},
        {"iphone", "\U0001F4F1"},
        {"figure.walk", "\U0001F6B6"},
        {"bed.double.fill", "\U0001F6CF"},
        {"cup.and.saucer.fill", "\u2615"},
        {"bolt.fill", "\u26A1"},
        {"flag.fill", "\u2691"},
    };
    for (const auto& [symbol, character] : table)
        if (name == symbol) return character;
    return "\u25A1";  // a symbol we do not draw: an empty square holds its place
}

}  // namespace

std::string symbolGlyph(const std::string& systemName) {
    return symbolCharacter(systemName);
}

Text Text::verbatim(std::string content) {
    return Text(std::move(content));
}

Text Text::timer(Date reference) {
    return Text(Timer{reference});
}

Text Text::timerInterval(DateInterval range, std::optional<Date> pauseTime, bool countsDown, bool showsHours) {
    return Text(TimerInterval{range, pauseTime, countsDown, showsHours});
}

Text Text::localized(std::string key, std::vector<Text> arguments, std::optional<std::string> bundleIdentifier,
                     std::optional<std::string> table) {
    return Text(Localized{std::move(key), std::move(table), std::move(bundleIdentifier), std::move(arguments)});
}

Text Text::date(Date date, DateStyle::Style style) {
    return Text(DateStyle{style, date});
}

Text Text::image(std::string systemName) {
    return Text(InlineImage{std::move(systemName)});
}

bool Text::isLive() const {
    for (const auto& run : runs_) {
        if (std::holds_alternative<Timer>(run.content) || std::holds_alternative<TimerInterval>(run.content))
            return true;
        if (const auto* date = std::get_if<DateStyle>(&run.content); date && date->style == DateStyle::Style::relative)
            return true;
        if (const auto* localized = std::get_if<Localized>(&run.content))
            for (const auto& argument : localized->arguments)
                if (argument.isLive()) return true;
    }
    return false;
}

template <typename Change>
Text Text::styled(Change change) const {
    Text text = *this;
    for (auto& run : text.runs_) change(run.style);
    return text;
}

Text Text::font(const Font& font) const {
    return styled([&](Style& s) {
        if (!s.font) s.font = font;
    });
}
Text Text::fontWeight(Font::Weight weight) const {
    return styled([&](Style& s) {
        if (!s.weight) s.weight = weight;
    });
}
Text Text::foregroundStyle(const Paint& paint) const {
    return styled([&](Style& s) {
        if (!s.foreground) s.foreground = paint;
    });
}
Text Text::kerning(double points) const {
    return styled([&](Style& s) {
        if (!s.kerning) s.kerning = points;
    });
}
Text Text::baselineOffset(double points) const {
    return styled([&](Style& s) {
        if (!s.baselineOffset) s.baselineOffset = points;
    });
}
Text Text::monospacedDigit() const {
    return styled([](Style& s) { s.monospacedDigits = true; });
}

Text operator+(const Text& a, const Text& b) {
    Text text = a;
    text.runs_.insert(text.runs_.end(), b.runs_.begin(), b.runs_.end());
    return text;
}

std::vector<std::pair<std::string, Text::Style>> Text::shownRuns(const EnvironmentValues& env) const {
    Segments segments;
    for (const auto& run : runs_) appendRun(run, env, segments);
    return segments;
}

std::string Text::shownString(const EnvironmentValues& env) const {
    std::string shown;
    for (const auto& [text, style] : shownRuns(env)) shown += text;
    return shown;
}

std::string Text::renderedString(Date now) const {
    EnvironmentValues env;
    env.now = now;
    env.locale = Locale::current();
    env.timeZone = TimeZone::current();
    return shownString(env);
}

View Text::view() const {
    View::Attributes attributes;
    if (runs_.size() == 1 && runs_.front().style == Style{}) {
        switch (kind()) {
            case Kind::verbatim:
                attributes = {{"content", "verbatim"}, {"verbatim", *verbatimContent()}};
                break;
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
            default:
                break;
        }
    }
    return View::build("Text", nodes::TextLeaf{std::make_shared<const Text>(*this)}, {}, std::move(attributes));
}

std::optional<Text> Text::fromView(const View& view) {
    if (view.type() != "Text") return std::nullopt;
    if (const auto* leaf = std::get_if<nodes::TextLeaf>(&view.data()); leaf && leaf->text) return *leaf->text;
    auto content = view.attribute("content");
    if (content == "verbatim") {
        auto text = view.attribute("verbatim");
        if (!text) return std::nullopt;
        return verbatim(*text);
    }
    if (content == "timer") {
        auto reference = parseFiniteNumber(view.attribute("reference"));
        if (!reference) return std::nullopt;
        return timer(Date(*reference));
    }
    if (content == "timerInterval") {
        auto start = parseFiniteNumber(view.attribute("start"));
        auto end = parseFiniteNumber(view.attribute("end"));
        auto countsDown = parseFlag(view.attribute("countsDown"));
        auto showsHours = parseFlag(view.attribute("showsHours"));
        std::optional<Date> pauseTime;
        if (view.attribute("pauseTime")) {
            auto pause = parseFiniteNumber(view.attribute("pauseTime"));
            if (!pause) return std::nullopt;
            pauseTime = Date(*pause);
        }
        if (!start || !end || !countsDown || !showsHours || *end < *start) return std::nullopt;
        return timerInterval(DateInterval(Date(*start), Date(*end)), pauseTime, *countsDown, *showsHours);
    }
    return std::nullopt;
}

}  // namespace platform
