#include "shared/FocusTimeToday.hpp"

#include <cstring>
#include <limits>

#include "platform/foundation/JsonText.hpp"

namespace dorvane {

using FocusTimeData = FocusTimeToday::FocusTimeData;

void FocusTimeData::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("tagId", tagId_);
    encoder.encodeIfPresent("tagEmoji", tagEmoji_);
    encoder.encode("tagName", tagName_);
    encoder.encode("totalTime", totalTime_);
    encoder.encodeIfPresent("goal", goal_);
    encoder.encode("tagColorHex", tagColorHex_);
}

FocusTimeData FocusTimeData::decode(const platform::KeyedDecoder& decoder) {
    auto tagId = decoder.decode<std::string>("tagId");
    auto tagEmoji = decoder.decodeIfPresent<std::string>("tagEmoji");
    auto tagName = decoder.decode<std::string>("tagName");
    auto totalTime = decoder.decode<double>("totalTime");
    auto goal = decoder.decodeIfPresent<double>("goal");
    auto tagColorHex = decoder.decode<std::string>("tagColorHex");
    return FocusTimeData(std::move(tagId), std::move(tagEmoji), std::move(tagName), totalTime, goal,
                         std::move(tagColorHex));
}

double FocusTimeToday::totalTime() const {
    double total = 0;
    for (const auto& entry : focusTimes) total += entry.totalTime();
    return total;
}

double FocusTimeToday::totalTime(const std::optional<std::string>& tagId) const {
    if (!tagId) return totalTime();
    double total = 0;
    for (const auto& entry : focusTimes)
        if (entry.tagId() == *tagId) total += entry.totalTime();
    return total;
}

std::optional<FocusTimeData> FocusTimeToday::getFocusTime(const std::string& tagId) const {
    for (const auto& entry : focusTimes)
        if (entry.tagId() == tagId) return entry;
    return std::nullopt;
}

void FocusTimeToday::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("date", date);
    encoder.encode("focusTimes", focusTimes);
    encoder.encode("failedCount", failedCount);
    encoder.encode("lastFocusTime", lastFocusTime);
}

FocusTimeToday FocusTimeToday::decode(const platform::KeyedDecoder& decoder) {
    return {decoder.decode<platform::Date>("date"), decoder.decode<std::vector<FocusTimeData>>("focusTimes"),
            decoder.decode<std::int64_t>("failedCount"), decoder.decode<double>("lastFocusTime")};
}

namespace {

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
bool readStoredInteger(platform::JsonCursor& cursor) {
    auto number = cursor.readNumber();
    using Kind = platform::JsonCursor::Number::Kind;
    return number.kind == Kind::integer ||
           (number.kind == Kind::unsignedInteger &&
            number.unsignedInteger <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
}

// Whether a key read is the word, compared at a length known when compiling.
template <std::size_t N>
bool isKey(std::string_view key, const char (&word)[N]) {
    return key.size() == N - 1 && std::memcmp(key.data(), word, N - 1) == 0;
}

struct TagTimeWalk {
    platform::JsonCursor cursor;
    const FocusTimeToday::TagTimeVisitor& take;
    std::string scratch, tagId, tagName, tagColorHex;

    std::string_view readKey() {
        std::string_view key = cursor.readStringView(scratch);
        cursor.expect(':');
        return key;
    }

    bool entry() {
        enum : unsigned { id = 1, emoji = 2, name = 4, time = 8, goal = 16, color = 32 };
        SeenKeys seen;
        double totalTime = 0;
        cursor.expect('{');
        if (!cursor.take('}')) {
            do {
                const std::string_view key = readKey();
                if (isKey(key, "tagId")) {
                    if (!seen.see(id)) return false;
                    tagId.assign(cursor.readStringView(scratch));
                } else if (isKey(key, "tagEmoji")) {
                    if (!seen.see(emoji)) return false;
                    if (!cursor.takeNull()) cursor.readStringView(scratch);
                } else if (isKey(key, "tagName")) {
                    if (!seen.see(name)) return false;
                    tagName.assign(cursor.readStringView(scratch));
                } else if (isKey(key, "totalTime")) {
                    if (!seen.see(time)) return false;
                    totalTime = cursor.readNumber().asDouble();
                } else if (isKey(key, "goal")) {
                    if (!seen.see(goal)) return false;
                    if (!cursor.takeNull()) cursor.readNumber();
                } else if (isKey(key, "tagColorHex")) {
                    if (!seen.see(color)) return false;
                    tagColorHex.assign(cursor.readStringView(scratch));
                } else {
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
                const std::string_view key = readKey();
                if (isKey(key, "date")) {
                    if (!seen.see(date)) return false;
                    cursor.readNumber();
                } else if (isKey(key, "focusTimes")) {
                    if (!seen.see(focusTimes)) return false;
                    cursor.expect('[');
                    if (!cursor.take(']')) {
                        do {
                            if (!entry()) return false;
                        } while (cursor.take(','));
                        cursor.expect(']');
                    }
                } else if (isKey(key, "failedCount")) {
                    if (!seen.see(failedCount) || !readStoredInteger(cursor)) return false;
                } else if (isKey(key, "lastFocusTime")) {
                    if (!seen.see(lastFocusTime)) return false;
                    cursor.readNumber();
                } else {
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

}  // namespace

bool FocusTimeToday::readTagTimesOfDays(std::string_view json, const TagTimeVisitor& take) {
    try {
        return TagTimeWalk{platform::JsonCursor(json), take, {}, {}, {}, {}}.days();
    } catch (const platform::JsonTextError&) {
        return false;
    }
}

}  // namespace dorvane
