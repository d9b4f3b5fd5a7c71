#include "platform/foundation/CalendarSymbols.hpp"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace platform {

std::vector<std::string> veryShortWeekdaySymbols(const Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(icu::Locale(calendar.locale().identifier().c_str()), status);
    if (U_SUCCESS(status)) {
        int32_t count = 0;
        const icu::UnicodeString* names =
            symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::NARROW);
        // ICU leaves index 0 empty: Sunday is 1 (UCAL_SUNDAY) … Saturday 7.
        if (names && count >= 8) {
            std::vector<std::string> result;
            for (int32_t day = 1; day <= 7; ++day) {
                std::string name;
                names[day].toUTF8String(name);
                result.push_back(name);
            }
            return result;
        }
    }
    return {"S", "M", "T", "W", "T", "F", "S"};
}

}  // namespace platform
