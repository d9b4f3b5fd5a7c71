#pragma once
// The entry of the focus-today widget: the configured theme and figure (today's
// focus time, today's failed sessions or the last session's length) with the
// rendering environment. The figure itself is read from today's record when the
// view is drawn (contentItem). Plain value; any thread.
#include <cstdint>
#include <string>
#include <variant>

#include "core/Intents/Intents.hpp"
#include "platform/foundation/Date.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"

namespace dorvane {

struct FocusTodayEntry {
    // The figure: a count or a duration in seconds.
    class Value {
    public:
        static Value count(std::int64_t value) { return Value(value); }
        static Value duration(double seconds) { return Value(seconds); }
        bool isCount() const { return std::holds_alternative<std::int64_t>(value_); }
        std::int64_t countValue() const { return isCount() ? std::get<std::int64_t>(value_) : 0; }
        double durationValue() const { return isCount() ? 0 : std::get<double>(value_); }
        bool operator==(const Value&) const = default;

    private:
        explicit Value(std::variant<std::int64_t, double> value) : value_(value) {}
        std::variant<std::int64_t, double> value_;
    };

    // The icon (an image of the extension's asset catalogue, by name), the title
    // key and the figure.
    struct ContentItem {
        std::string icon;
        std::string titleKey;
        Value value;
    };

    platform::Date date;
    WidgetTheme configurationTheme = WidgetTheme::system;
    // 0 and 1 today's focus time, 2 failed sessions, 3 the last session; any other
    // raw value, which no configuration gives, reads as today's focus time.
    FocusSummaryContent content = FocusSummaryContent::unknown;
    WidgetEnvironmentValues widgetEnvironment = WidgetEnvironmentValues::default_();

    // Reads today's record from the suite on every call; its date is not compared
    // with today. Without a record the figure is 0.
    ContentItem contentItem() const;
};

}  // namespace dorvane
