#pragma once
// The walk over the stored JSON of a list of focus days that takes only what a
// merge by tag needs (FocusTimeToday::readTagTimesOfDays), as a template, so that
// a merge reading a year of entries gets each entry's views without a call
// through std::function and without copying a text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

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
    TagTimeWalk(std::string_view json, const Take& take) : json(json), cursor(json), take(take) {}

    std::string_view json;
    platform::JsonCursor cursor;
    const Take& take;
    // Days list much the same tags in the same order, written the same way: what the
    // entry at each place of the day before held around its time (from after its
    // tag id to after its name, and from after its time to its end) is compared
    // with the bytes there, and the same bytes read as before without being read
    // again. Views into json only; empty where the entry there was not walked.
    struct Around {
        std::string_view middle, tagName;
        std::string_view tail, tagColorHex;
    };
    std::vector<Around> arounds;
    std::size_t place = 0;  // of the entry in its day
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
        if (place >= arounds.size()) arounds.resize(place + 1);
        Around& before = arounds[place++];
        if (cursor.takeBytes("{\"tagId\":")) {
            const std::string_view tagId = cursor.readStringView(idScratch);
            const std::size_t middleStart = cursor.offset();
            std::string_view tagName;
            bool named = false;
            if (!before.middle.empty() && cursor.takeBytes(before.middle)) {
                tagName = before.tagName;
                named = true;
            } else {
                if (cursor.takeBytes(",\"tagEmoji\":") && !cursor.takeNull()) cursor.readStringView(scratch);
                if (cursor.takeBytes(",\"tagName\":")) {
                    tagName = cursor.readStringView(nameScratch);
                    named = true;
                }
            }
            const std::size_t middleEnd = cursor.offset();
            if (named && cursor.takeBytes(",\"totalTime\":")) {
                const double totalTime = cursor.readNumber().asDouble();
                const std::size_t tailStart = cursor.offset();
                std::string_view tagColorHex;
                bool ended = false;
                if (!before.tail.empty() && cursor.takeBytes(before.tail)) {
                    tagColorHex = before.tagColorHex;
                    ended = true;
                } else {
                    if (cursor.takeBytes(",\"goal\":") && !cursor.takeNull()) cursor.readNumber();
                    if (cursor.takeBytes(",\"tagColorHex\":")) {
                        tagColorHex = cursor.readStringView(colorScratch);
                        ended = cursor.take('}');
                    }
                }
                if (ended) {
                    remember(before, middleStart, middleEnd, tagName, tailStart, tagColorHex);
                    take(tagId, tagName, tagColorHex, totalTime);
                    return true;
                }
            }
        }
        before = {};
        cursor = start;
        return entry();
    }

    // Keeps the bytes around this entry's time for the entry at its place the next
    // day; a text that is not a view into json (one unescaped into a scratch) is not
    // kept.
    void remember(Around& around, std::size_t middleStart, std::size_t middleEnd, std::string_view tagName,
                  std::size_t tailStart, std::string_view tagColorHex) {
        auto inJson = [&](std::string_view text) {
            return std::less_equal<>()(json.data(), text.data()) &&
                   std::less_equal<>()(text.data() + text.size(), json.data() + json.size());
        };
        const std::size_t tailEnd = cursor.offset();
        if (inJson(tagName) && middleEnd > middleStart)
            around.middle = json.substr(middleStart, middleEnd - middleStart), around.tagName = tagName;
        else
            around.middle = {};
        if (inJson(tagColorHex) && tailEnd > tailStart)
            around.tail = json.substr(tailStart, tailEnd - tailStart), around.tagColorHex = tagColorHex;
        else
            around.tail = {};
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
                        place = 0;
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
