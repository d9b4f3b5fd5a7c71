#pragma once
// A text view: a list of runs, each a literal string, a localised key (whose
// placeholders take styled texts), a live timer the system redraws as time passes
// (the "timer" date style and timer-interval texts), a date in a style, or an
// inline symbol; each run may carry its own font, colour, kerning and baseline
// offset. Texts concatenate with +. Plain value, safe to copy between threads.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/ui/View.hpp"

namespace platform {

class Text : public ViewModifiers<Text> {
public:
    enum class Kind { verbatim, timer, timerInterval, localized, date, image };

    // Counts from (or to) `reference`: shows the distance between now and it.
    struct Timer {
        Date reference;
        bool operator==(const Timer&) const = default;
    };
    // Counts through `range`, down from its end or up from its start; when
    // `pauseTime` is set, shows the value at that moment and stands still.
    struct TimerInterval {
        DateInterval range;
        std::optional<Date> pauseTime;
        bool countsDown = true;
        bool showsHours = true;
        bool operator==(const TimerInterval&) const = default;
    };
    // A key of a strings table, looked up in the environment's bundle (or the one
    // named); "%@", "%d", "%lld" and their positional forms ("%1$@") take the
    // arguments in order, each keeping its own style.
    struct Localized {
        std::string key;
        std::optional<std::string> table;
        std::optional<std::string> bundleIdentifier;
        std::vector<Text> arguments;
        bool operator==(const Localized&) const = default;
    };
    struct DateStyle {
        enum class Style { time, date, relative } style = Style::time;
        Date date;
        bool operator==(const DateStyle&) const = default;
    };
    struct InlineImage {
        std::string systemName;
        bool operator==(const InlineImage&) const = default;
    };
    using Content = std::variant<std::string, Timer, TimerInterval, Localized, DateStyle, InlineImage>;

    struct Style {
        std::optional<Font> font;
        std::optional<Font::Weight> weight;
        std::optional<Paint> foreground;
        std::optional<double> kerning;
        std::optional<double> baselineOffset;
        bool monospacedDigits = false;
        bool operator==(const Style&) const = default;
    };
    struct Run {
        Content content;
        Style style;
        bool operator==(const Run&) const = default;
    };

    static Text verbatim(std::string content);
    static Text timer(Date reference);
    static Text timerInterval(DateInterval range, std::optional<Date> pauseTime = std::nullopt, bool countsDown = true,
                              bool showsHours = true);
    static Text localized(std::string key, std::vector<Text> arguments = {},
                          std::optional<std::string> bundleIdentifier = std::nullopt,
                          std::optional<std::string> table = std::nullopt);
    static Text date(Date date, DateStyle::Style style);
    static Text image(std::string systemName);

    // The kind and payload of the first run; the payload is null for a text of another kind.
    Kind kind() const { return static_cast<Kind>(runs_.front().content.index()); }
    const Content& content() const { return runs_.front().content; }
    const std::string* verbatimContent() const { return std::get_if<std::string>(&content()); }
    const Timer* timerContent() const { return std::get_if<Timer>(&content()); }
    const TimerInterval* timerIntervalContent() const { return std::get_if<TimerInterval>(&content()); }
    const std::vector<Run>& runs() const { return runs_; }
    // Whether some run changes with time (timers and relative dates).
    bool isLive() const;

    // Text modifiers: they style every run that does not style itself already.
    Text font(const Font& font) const;
    Text fontWeight(Font::Weight weight) const;
    Text bold() const { return fontWeight(Font::Weight::bold); }
    Text foregroundStyle(const Paint& paint) const;
    Text foregroundColor(const DynamicColor& color) const { return foregroundStyle(Paint(color)); }
    Text kerning(double points) const;
    Text baselineOffset(double points) const;
    Text monospacedDigit() const;

    friend Text operator+(const Text& a, const Text& b);

    // What the text shows at `now`, with keys looked up in the main bundle. Timers
    // show whole seconds as H:MM:SS, or M:SS under an hour (always M:SS, minutes
    // unbounded, when an interval hides hours).
    std::string renderedString(Date now) const;
    // Each run as shown under the environment (its now, locale, time zone, bundle),
    // localised runs expanded into the styled runs of their sentence.
    std::vector<std::pair<std::string, Style>> shownRuns(const EnvironmentValues& env) const;
    std::string shownString(const EnvironmentValues& env) const;

    // A "Text" node holding this text (a single-run text also describes itself in
    // string attributes: "content" names the kind; dates are seconds since 2001).
    View view() const;
    operator View() const { return view(); }
    // The text a "Text" node holds or describes; none for another node or unreadable attributes.
    static std::optional<Text> fromView(const View& view);

    bool operator==(const Text&) const = default;

private:
    explicit Text(Content content) { runs_.push_back({std::move(content), {}}); }
    Text() = default;
    template <typename Change>
    Text styled(Change change) const;
    std::vector<Run> runs_;
};

// The character a symbol image is drawn with (symbols are not shipped: a few that
// the views use have a stand-in glyph, others an empty square).
std::string symbolGlyph(const std::string& systemName);

}  // namespace platform
