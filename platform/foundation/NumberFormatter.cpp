#include "platform/foundation/NumberFormatter.hpp"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace platform {

NumberFormatter::NumberFormatter() = default;
NumberFormatter::~NumberFormatter() = default;

void NumberFormatter::setNumberStyle(Style style) {
    std::lock_guard lock(mutex_);
    style_ = style;
    minimumFractionDigits_ = 0;
    maximumFractionDigits_ = style == Style::decimal ? 3 : 0;
}

void NumberFormatter::setLocale(std::optional<Locale> locale) {
    std::lock_guard lock(mutex_);
    locale_ = std::move(locale);
}

void NumberFormatter::setMinimumFractionDigits(int digits) {
    std::lock_guard lock(mutex_);
    minimumFractionDigits_ = std::clamp(digits, 0, 20);
    maximumFractionDigits_ = std::max(maximumFractionDigits_, minimumFractionDigits_);
}

void NumberFormatter::setMaximumFractionDigits(int digits) {
    std::lock_guard lock(mutex_);
    maximumFractionDigits_ = std::clamp(digits, 0, 20);
    minimumFractionDigits_ = std::min(minimumFractionDigits_, maximumFractionDigits_);
}

int NumberFormatter::minimumFractionDigits() const {
    std::lock_guard lock(mutex_);
    return minimumFractionDigits_;
}

int NumberFormatter::maximumFractionDigits() const {
    std::lock_guard lock(mutex_);
    return maximumFractionDigits_;
}

std::optional<std::string> NumberFormatter::string(double number) const {
    std::lock_guard lock(mutex_);
    Locale locale = locale_ ? *locale_ : Locale::current();
    // A localized ICU number formatter is immutable and cheap enough to make per call.
    auto formatter =
        icu::number::NumberFormatter::withLocale(icu::Locale(locale.identifier().c_str()))
            .precision(icu::number::Precision::minMaxFraction(minimumFractionDigits_, maximumFractionDigits_))
            .roundingMode(UNUM_ROUND_HALFEVEN)
            .grouping(style_ == Style::none ? UNUM_GROUPING_OFF : UNUM_GROUPING_AUTO);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text = formatter.formatDouble(number, status).toString(status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string result;
    text.toUTF8String(result);
    return result;
}

}  // namespace platform
