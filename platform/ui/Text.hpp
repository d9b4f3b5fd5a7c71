#pragma once
// A text view: a fixed string, or a live timer that the system redraws as time
// passes (the platform's "timer" date style and timer-interval texts). Plain
// value, safe to copy between threads.
#include <optional>
#include <string>
#include <variant>

#include "platform/foundation/Date.hpp"
#include "platform/ui/View.hpp"

namespace platform {

class Text {
public:
    enum class Kind { verbatim, timer, timerInterval };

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
    using Content = std::variant<std::string, Timer, TimerInterval>;

    static Text verbatim(std::string content);
    static Text timer(Date reference);
    static Text timerInterval(DateInterval range, std::optional<Date> pauseTime = std::nullopt, bool countsDown = true,
                              bool showsHours = true);

    Kind kind() const { return static_cast<Kind>(content_.index()); }
    const Content& content() const { return content_; }
    // The payload of each kind; null for a text of another kind.
    const std::string* verbatimContent() const { return std::get_if<std::string>(&content_); }
    const Timer* timerContent() const { return std::get_if<Timer>(&content_); }
    const TimerInterval* timerIntervalContent() const { return std::get_if<TimerInterval>(&content_); }

    // What the text shows at `now`. Timers show whole seconds as H:MM:SS, or M:SS
    // under an hour (always M:SS, minutes unbounded, when an interval hides hours).
    std::string renderedString(Date now) const;

    // A "Text" node whose attributes describe the content ("content" names the kind;
    // dates are seconds since 2001 written to round-trip exactly).
    View view() const;
    operator View() const { return view(); }
    // The text a "Text" node describes; none for another node or unreadable attributes.
    static std::optional<Text> fromView(const View& view);

    bool operator==(const Text&) const = default;

private:
    explicit Text(Content content) : content_(std::move(content)) {}
    Content content_;
};

}  // namespace platform
