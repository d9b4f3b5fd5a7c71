#pragma once
// A tag's daily focus goal: a target the day's focus time of the tag should reach
// (at least a duration) or a limit it should not pass (at most a duration). Kept
// inside a tag as JSON with one key, the case name. Plain value.
#include <string>
#include <variant>

#include "platform/foundation/KeyedCoding.hpp"
#include "shared/WidgetTag.hpp"

namespace dorvane {

class FocusGoal {
public:
    struct LessThanOrEqualTo {
        double duration;  // seconds
        bool operator==(const LessThanOrEqualTo&) const = default;
    };
    struct MoreThanOrEqualTo {
        double duration;  // seconds
        bool operator==(const MoreThanOrEqualTo&) const = default;
    };

    static FocusGoal lessThanOrEqualTo(double duration) { return FocusGoal(LessThanOrEqualTo{duration}); }
    static FocusGoal moreThanOrEqualTo(double duration) { return FocusGoal(MoreThanOrEqualTo{duration}); }
    // `FocusGoal.default`: at least 5400 seconds (90 minutes).
    static FocusGoal default_() { return moreThanOrEqualTo(5400); }

    const LessThanOrEqualTo* asLessThanOrEqualTo() const { return std::get_if<LessThanOrEqualTo>(&value_); }
    const MoreThanOrEqualTo* asMoreThanOrEqualTo() const { return std::get_if<MoreThanOrEqualTo>(&value_); }

    double duration() const;
    // Replaces the number and keeps the case.
    void setDuration(double duration);
    // True for a target to reach (moreThanOrEqualTo).
    bool isGoal() const { return asMoreThanOrEqualTo() != nullptr; }
    // "≤" for a limit, "≥" for a target.
    std::string symbol() const;
    // The localised "Focus.CreateTag.goal.time.summary" filled with the duration text
    // (getTimeIntervalString, localised, no seconds after minutes).
    std::string durationDescription() const;
    // symbol(), a blank, then the same duration text.
    std::string localizedDescription() const;
    WidgetFocusGoal toWidgetFocusGoal() const { return {duration(), isGoal()}; }

    // {"lessThanOrEqualTo": seconds} or {"moreThanOrEqualTo": seconds}. Decoding
    // takes "lessThanOrEqualTo" when it holds a number, else "moreThanOrEqualTo", else
    // 5400 at least; a value of another type under either key, or a duration outside
    // what a goal editor can set (negative or beyond a day), throws DecodingError.
    void encode(platform::KeyedEncoder& encoder) const;
    static FocusGoal decode(const platform::KeyedDecoder& decoder);

    bool operator==(const FocusGoal&) const = default;

private:
    explicit FocusGoal(std::variant<LessThanOrEqualTo, MoreThanOrEqualTo> value) : value_(value) {}
    std::variant<LessThanOrEqualTo, MoreThanOrEqualTo> value_;
};

}  // namespace dorvane
