#pragma once
// A number formatter on ICU: a style, the locale's separators and digits, and
// bounds on the fraction digits (rounding half to even). Without a locale of its
// own it follows Locale::current(). Thread-safe: one object may be shared.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Locale.hpp"

namespace platform {

class NumberFormatter {
public:
    enum class Style {
        none,     // no grouping; fraction digits 0 … 0 unless set
        decimal,  // grouping; fraction digits 0 … 3 unless set
    };

    NumberFormatter();
    ~NumberFormatter();
    NumberFormatter(const NumberFormatter&) = delete;
    NumberFormatter& operator=(const NumberFormatter&) = delete;

    // Resets the fraction digits to the style's.
    void setNumberStyle(Style style);
    void setLocale(std::optional<Locale> locale);
    // REQUIRES: 0 … 20 (clamped). Raising the minimum above the maximum raises the
    // maximum, and the other way round, as the platform's formatter does.
    void setMinimumFractionDigits(int digits);
    void setMaximumFractionDigits(int digits);
    int minimumFractionDigits() const;
    int maximumFractionDigits() const;

    // The number in the locale ("1.5", "1,5" in de_DE); NaN and infinities as the
    // locale writes them. None when ICU fails.
    std::optional<std::string> string(double number) const;

private:
    mutable std::mutex mutex_;
    Style style_ = Style::none;
    std::optional<Locale> locale_;
    int minimumFractionDigits_ = 0;
    int maximumFractionDigits_ = 0;
};

}  // namespace platform
