#pragma once
// A tag's run of consecutive days up to a date: days reaching its at-least goal
// (streak), days over its at-most limit (fail), or, without a goal run, days with
// focus records (focus). Plain value.
#include <cstdint>

namespace dorvane {

class FocusCombo {
public:
    enum class Kind { streak, fail, focus };

    static FocusCombo streak(std::int64_t days) { return FocusCombo(Kind::streak, days); }
    static FocusCombo fail(std::int64_t days) { return FocusCombo(Kind::fail, days); }
    static FocusCombo focus(std::int64_t days) { return FocusCombo(Kind::focus, days); }

    Kind kind() const { return kind_; }
    std::int64_t days() const { return days_; }

    bool operator==(const FocusCombo&) const = default;

private:
    FocusCombo(Kind kind, std::int64_t days) : kind_(kind), days_(days) {}
    Kind kind_;
    std::int64_t days_;
};

}  // namespace dorvane
