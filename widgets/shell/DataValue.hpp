#pragma once
// A figure a widget prints: a duration, a count or a time of day, each possibly
// absent, and its styled text in three preset sizes or a custom pair. A number
// is followed directly by its unit, a key of the extension's strings table.
// Durations are cut to whole hours, minutes and seconds by truncation; a
// negative or non-finite duration reads as 0. Plain value; any thread.
#include <cstdint>
#include <optional>
#include <variant>

#include "platform/foundation/Date.hpp"
#include "platform/ui/Text.hpp"

namespace dorvane {

class DataValue {
public:
    enum class Kind { timeInterval, times, date };

    // The (number, unit) point sizes of a text: small 16/12, medium 20/12,
    // large 28/14, or a custom pair.
    class TextSize {
    public:
        static TextSize small() { return TextSize(0); }
        static TextSize medium() { return TextSize(1); }
        static TextSize large() { return TextSize(2); }
        static TextSize custom(double number, double unit) { return TextSize(number, unit); }
        double numberSize() const;
        double unitSize() const;
        bool operator==(const TextSize&) const = default;

    private:
        explicit TextSize(int preset) : preset_(preset) {}
        TextSize(double number, double unit) : preset_(-1), number_(number), unit_(unit) {}
        int preset_;
        double number_ = 0, unit_ = 0;
    };

    static DataValue timeInterval(std::optional<double> seconds) { return DataValue(seconds); }
    static DataValue times(std::optional<std::int64_t> count) { return DataValue(count); }
    static DataValue date(std::optional<platform::Date> date) { return DataValue(date); }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    // The payload of that kind; none for another kind or an absent figure.
    std::optional<double> timeIntervalValue() const;
    std::optional<std::int64_t> timesValue() const;
    std::optional<platform::Date> dateValue() const;

    // Durations: hours ("H") when there is at least one, then minutes ("M") unless
    // there are hours and under a minute left, or seconds ("S") under a minute
    // without hours. Counts: "times" above 1, else "time". Times of day: the
    // clock text of the 24-hour setting, "-" when absent. Bold system font.
    platform::Text text(TextSize size) const;

private:
    using Value = std::variant<std::optional<double>, std::optional<std::int64_t>, std::optional<platform::Date>>;
    explicit DataValue(Value value) : value_(std::move(value)) {}
    Value value_;
};

}  // namespace dorvane
