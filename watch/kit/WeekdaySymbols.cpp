#include "watch/kit/WeekdaySymbols.hpp"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include "platform/foundation/Locale.hpp"

namespace dorvane {

std::vector<std::string> veryShortWeekdaySymbols() {
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(icu::Locale(platform::Locale::current().identifier().c_str()), status);
    std::vector<std::string> out;
    if (U_SUCCESS(status)) {
        int32_t count = 0;
        const icu::UnicodeString* days =
            symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::NARROW);
        for (int32_t i = 1; i < count && out.size() < 7; ++i) {
            std::string text;
            days[i].toUTF8String(text);
            out.push_back(text);
        }
    }
    if (out.size() != 7) out = {"S", "M", "T", "W", "T", "F", "S"};
    return out;
}

}  // namespace dorvane
