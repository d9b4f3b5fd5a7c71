#pragma once
// The walk over the stored JSON of a list of focus days that takes only what a
// merge by tag needs (FocusTimeToday::readTagTimesOfDays), as a template, so that
// a merge reading a year of entries gets each entry's views without a call
// through std::function and without copying a text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/foundation/JsonText.hpp"

namespace dorvane::focustagtimes {

// The keys of one record as the walk meets them: each once, the required ones all.
class SeenKeys {
public:
    // False when the key came before.
    bool see(unsigned bit) {
        if (seen_ & bit) return false;
        seen_ |= bit;
        return true;
    }
    bool all(unsigned required) const { return (seen_ & required) == required; }

private:
    unsigned seen_ = 0;
};

// A number that decodes as a 64-bit integer, as written (a real, even an integral
// one, is left to the full decoder).
inline bool readStoredInteger(platform::JsonCursor& cursor) {
    auto number = cursor.readNumber();
    using Kind = platform::JsonCursor::Number::Kind;
    return number.kind == Kind::integer ||
           (number.kind == Kind::unsignedInteger &&
            number.unsignedInteger <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
}

// The keys of one kind of record, with their quotes, in the order the writer puts
// them.
template <std::size_t N>
struct RecordKeys {
    std::array<std::string_view, N> quoted;
    // The key after the last one read: where the next is looked for first.
    std::size_t expected = 0;

    // The position of the key that comes next, or -1 for any other; the colon after
    // it is taken too. Each key is first tried as the plain bytes the writer puts
    // (no call, no copy); a key written another way (escapes, say) is read as a
    // string and compared.
    int read(platform::JsonCursor& cursor, std::string& scratch) {
        int found = -1;
        for (std::size_t tried = 0; tried < N && found < 0; ++tried) {
            const std::size_t index = (expected + tried) % N;
            if (cursor.takeBytes(quoted[index])) found = static_cast<int>(index);
        }
        if (found < 0) {
            const std::string_view key = cursor.readStringView(scratch);
            for (std::size_t index = 0; index < N && found < 0; ++index)
                if (key == quoted[index].substr(1, quoted[index].size() - 2)) found = static_cast<int>(index);
        }
        cursor.expect(':');
        if (found >= 0) expected = static_cast<std::size_t>(found + 1) % N;
        return found;
    }
};

template <class Take>
struct TagTimeWalk {
    TagTimeWalk(std::string_view json, const Take& take) : cursor(json), take(take) {}

    platform::JsonCursor cursor;
    const Take& take;
    // Where a value with escapes is unescaped, one for each value handed on.
    std::string scratch, idScratch, nameScratch, colorScratch;
    RecordKeys<6> entryKeys{
        {"\"tagId\"", "\"tagEmoji\"", "\"tagName\"", "\"totalTime\"", "\"goal\"", "\"tagColorHex\""}, 0};
    RecordKeys<4> dayKeys{{"\"date\"", "\"focusTimes\"", "\"failedCount\"", "\"lastFocusTime\""}, 0};

    // An entry exactly as encode() writes it (compact, its keys in their order,
    // each once) is read in one pass of fixed steps; at the first step that does
    // not fit, the cursor goes back to the entry's start and entry() reads it.
    // Nothing is handed on before the entry is read whole.
    bool writtenEntry() {
        const platform::JsonCursor start = cursor;
        if (cursor.takeBytes("{\"tagId\":")) {
            const std::string_view tagId = cursor.readStringView(idScratch);
            if (cursor.takeBytes(",\"tagEmoji\":") && !cursor.takeNull()) cursor.readStringView(scratch);
            if (cursor.takeBytes(",\"tagName\":")) {
                const std::string_view tagName = cursor.readStringView(nameScratch);
                if (cursor.takeBytes(",\"totalTime\":")) {
                    const double totalTime = cursor.readNumber().asDouble();
                    if (cursor.takeBytes(",\"goal\":") && !cursor.takeNull()) cursor.readNumber();
                    if (cursor.takeBytes(",\"tagColorHex\":")) {
                        const std::string_view tagColorHex = cursor.readStringView(colorScratch);
                        if (cursor.take('}')) {
                            take(tagId, tagName, tagColorHex, totalTime);
                            return true;
                        }
                    }
                }
            }
        }
        cursor = start;
        return entry();
    }

    bool entry() {
        enum : unsigned { id = 1, emoji = 2, name = 4, time = 8, goal = 16, color = 32 };
        SeenKeys seen;
        std::string_view tagId, tagName, tagColorHex;
        double totalTime = 0;
        cursor.expect('{');
        if (!cursor.take('}')) {
            do {
                switch (entryKeys.read(cursor, scratch)) {
                    case 0:
                        if (!seen.see(id)) return false;
                        tagId = cursor.readStringView(idScratch);
                        break;
                    case 1:
                        if (!seen.see(emoji)) return false;
                        if (!cursor.takeNull()) cursor.readStringView(scratch);
                        break;
                    case 2:
                        if (!seen.see(name)) return false;
                        tagName = cursor.readStringView(nameScratch);
                        break;
                    case 3:
                        if (!seen.see(time)) return false;
                        totalTime = cursor.readNumber().asDouble();
                        break;
                    case 4:
                        if (!seen.see(goal)) return false;
                        if (!cursor.takeNull()) cursor.readNumber();
                        break;
                    case 5:
                        if (!seen.see(color)) return false;
                        tagColorHex = cursor.readStringView(colorScratch);
                        break;
                    default:
                        return false;
                }
            } while (cursor.take(','));
            cursor.expect('}');
        }
        if (!seen.all(id | name | time | color)) return false;
        take(tagId, tagName, tagColorHex, totalTime);
        return true;
    }

    bool day() {
        enum : unsigned { date = 1, focusTimes = 2, failedCount = 4, lastFocusTime = 8 };
        SeenKeys seen;
        cursor.expect('{');
        if (!cursor.take('}')) {
            do {
                switch (dayKeys.read(cursor, scratch)) {
                    case 0:
                        if (!seen.see(date)) return false;
                        cursor.readNumber();
                        break;
                    case 1:
                        if (!seen.see(focusTimes)) return false;
                        cursor.expect('[');
                        if (!cursor.take(']')) {
                            do {
                                if (!writtenEntry()) return false;
                            } while (cursor.take(','));
                            cursor.expect(']');
                        }
                        break;
                    case 2:
                        if (!seen.see(failedCount) || !readStoredInteger(cursor)) return false;
                        break;
                    case 3:
                        if (!seen.see(lastFocusTime)) return false;
                        cursor.readNumber();
                        break;
                    default:
                        return false;
                }
            } while (cursor.take(','));
            cursor.expect('}');
        }
        return seen.all(date | focusTimes | failedCount | lastFocusTime);
    }

    bool days() {
        cursor.expect('[');
        if (!cursor.take(']')) {
            do {
                if (!day()) return false;
            } while (cursor.take(','));
            cursor.expect(']');
        }
        cursor.finish();
        return true;
    }
};

// Hands take(tagId, tagName, tagColorHex, totalTime) every entry of the stored
// list, as FocusTimeToday::readTagTimesOfDays does, but as views valid only during
// the call (into json, or into the walk's own copy of a text with escapes).
template <class Take>
bool walkTagTimes(std::string_view json, const Take& take) {
    try {
        return TagTimeWalk<Take>(json, take).days();
    } catch (const platform::JsonTextError&) {
        return false;
    }
}

}  // namespace dorvane::focustagtimes
