/*
 * Implements the weekday helper and the reminder's text and coding. Weekday numbers run 1 to 7,
 * and position() shifts them to 0 to 6 to index both the symbol keys and the very-short-symbol
 * text, so both must list Sunday first. The summary picks one of three day descriptions and hands
 * it with the localised time to a format string. Coding turns days into plain integers and back,
 * rejecting numbers outside 1 to 7 with the path of the failing element.
 */
#include "core/Modules/Database/FocusNotification.hpp"

#include <algorithm>

#include "core/Extensions/DateRegion.hpp"
#include "core/Modules/Database/GraphemeClusters.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "shared/Localization.hpp"

namespace dorvane {

using Weekday = FocusNotification::Weekday;

namespace {

// Indexed by position(), so the order must run Sunday to Saturday.
constexpr const char* shortSymbolKeys[] = {
    "Weekday.ShortSymbol.Sunday",    "Weekday.ShortSymbol.Monday",   "Weekday.ShortSymbol.Tuesday",
    "Weekday.ShortSymbol.Wednesday", "Weekday.ShortSymbol.Thursday", "Weekday.ShortSymbol.Friday",
    "Weekday.ShortSymbol.Saturday",
};

std::size_t position(Weekday day) {
    // For example, sunday (1) maps to 0 and saturday (7) to 6.
    return static_cast<std::size_t>(day.rawValue() - 1);
}

}  // namespace

std::optional<Weekday> Weekday::fromRawValue(std::int64_t rawValue) {
    if (rawValue < sunday || rawValue > saturday) return std::nullopt;
    return Weekday(static_cast<Value>(rawValue));
}

const std::vector<Weekday>& Weekday::oneWeek() {
    static const std::vector<Weekday> days = {sunday, monday, tuesday, wednesday, thursday, friday, saturday};
    return days;
}

Weekday Weekday::today() {
    const int number = DateRegion::current().components(platform::Date::now()).weekday;
    // A calendar weekday number outside 1 to 7 falls back to sunday instead of failing.
    return fromRawValue(number).value_or(sunday);
}

std::string Weekday::shortSymbol() const {
    return localized(shortSymbolKeys[position(*this)]);
}

std::string Weekday::veryShortSymbol() const {
    // Split by grapheme clusters rather than bytes, so a symbol made of several code points still
    // counts as one character.
    auto characters = graphemeClusters(localized("Weekday.veryShortSymbols"));
    return position(*this) < characters.size() ? characters[position(*this)] : std::string();
}

FocusNotification::FocusNotification() : notificationDays{Weekday::today()}, notificationTime(platform::Date::now()) {}

std::string FocusNotification::localizedTime() const {
    // The formatter follows the current locale and zone; one per process, guarded by its own lock.
    static platform::DateFormatter formatter;
    // The template "h:mm a" on the locale's own clock: "j" is the locale's hour
    // field, with its day period where the locale uses one ("9:05 AM", "21:05").
    return formatter.stringFromTemplate(notificationTime, "jmm");
}

std::string FocusNotification::localizedDescription() const {
    std::string days;
    const auto isWeekend = [](Weekday day) { return day == Weekday::sunday || day == Weekday::saturday; };
    // Only counts are compared: seven entries, even with duplicates such as two Mondays, read as
    // every day. Likewise, Monday twice plus Tuesday to Thursday passes the workdays test.
    if (notificationDays.size() == Weekday::oneWeek().size()) {
        days = localized("Weekday.Everyday");
    } else if (notificationDays.size() == 5 &&
               std::none_of(notificationDays.begin(), notificationDays.end(), isWeekend)) {
        days = localized("Weekday.Workdays");
    } else {
        // Joins days in stored order: {wednesday, monday} gives Wednesday's short symbol, a blank,
        // then Monday's.
        for (const Weekday& day : notificationDays) {
            if (!days.empty()) days += ' ';
            days += day.shortSymbol();
        }
    }
    return localizedFormat("Focus.CreateTag.reminder.summary", std::nullopt, {localizedTime(), days});
}

void FocusNotification::encode(platform::KeyedEncoder& encoder) const {
    std::vector<std::int64_t> numbers;
    for (const Weekday& day : notificationDays) numbers.push_back(day.rawValue());
    encoder.encode("notificationDays", numbers);
    encoder.encode("notificationTime", notificationTime);
}

FocusNotification FocusNotification::decode(const platform::KeyedDecoder& decoder) {
    std::vector<Weekday> days;
    const auto numbers = decoder.decode<std::vector<std::int64_t>>("notificationDays");
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        auto day = Weekday::fromRawValue(numbers[index]);
        // The error path joins the decoder's coding path with the element index, giving
        // "tag.notificationDays[2]" for the third number under path "tag", or
        // "notificationDays[2]" at the root.
        if (!day)
            throw platform::DecodingError(platform::DecodingError::Kind::dataCorrupted,
                                          (decoder.codingPath().empty() ? "" : decoder.codingPath() + ".") +
                                              "notificationDays[" + std::to_string(index) + "]",
                                          "not a weekday number: " + std::to_string(numbers[index]));
        days.push_back(*day);
    }
    return FocusNotification(std::move(days), decoder.decode<platform::Date>("notificationTime"));
}

bool FocusNotification::operator==(const FocusNotification& other) const {
    // Days must match in count and order, so the same days in another order compare unequal.
    return notificationTime == other.notificationTime &&
           std::equal(notificationDays.begin(), notificationDays.end(), other.notificationDays.begin(),
                      other.notificationDays.end(), [](Weekday a, Weekday b) { return a.rawValue() == b.rawValue(); });
}

}  // namespace dorvane
