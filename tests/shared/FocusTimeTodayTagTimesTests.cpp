// The walk over a stored list of focus days that takes only what a merge by tag needs.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/KeyedCoding.hpp"
#include "shared/FocusTimeToday.hpp"

using dorvane::FocusTimeToday;

// The walk over a stored list of days takes the form encode() writes, entry by entry,
// and leaves every other form to the full decoder.
TEST(FocusTimeTodayTagTimes, TheWrittenFormIsWalkedAndOtherFormsAreLeftToTheFullDecoder) {
    FocusTimeToday first;
    first.date = platform::Date(788400000);
    first.focusTimes.emplace_back("a", "📚", "A \"quoted\"", 600.5, 1500.0, "#3CE0C5");
    first.focusTimes.emplace_back("b", std::nullopt, "B", 0, std::nullopt, "#FF7E35");
    first.failedCount = -2;
    FocusTimeToday second;
    second.focusTimes.emplace_back("a", std::nullopt, "A", 12, std::nullopt, "#3CE0C5");
    std::vector<std::string> seen;
    auto take = [&](const std::string& id, const std::string& name, const std::string& color, double time) {
        seen.push_back(id + "|" + name + "|" + color + "|" + std::to_string(time));
    };
    EXPECT_TRUE(FocusTimeToday::readTagTimesOfDays(platform::encodeToJSONString(std::vector{first, second}), take));
    EXPECT_EQ(seen, (std::vector<std::string>{"a|A \"quoted\"|#3CE0C5|600.500000", "b|B|#FF7E35|0.000000",
                                              "a|A|#3CE0C5|12.000000"}));
    EXPECT_TRUE(FocusTimeToday::readTagTimesOfDays(" [ ] ", take));

    const std::string entry = R"({"tagId":"a","tagName":"A","totalTime":1,"tagColorHex":"#3CE0C5"})";
    const std::string day = R"({"date":1,"focusTimes":[)" + entry + R"(],"failedCount":0,"lastFocusTime":0})";
    const std::string others[] = {
        R"([{"date":1,"date":1,"focusTimes":[],"failedCount":0,"lastFocusTime":0}])",
        R"([{"date":1,"focusTimes":[],"failedCount":0,"lastFocusTime":0,"other":0}])",
        R"([{"date":1,"focusTimes":[],"failedCount":1.0,"lastFocusTime":0}])",
        R"([{"date":1,"focusTimes":[],"failedCount":0}])",
        R"([{"date":null,"focusTimes":[],"failedCount":0,"lastFocusTime":0}])",
        R"([{"date":1,"focusTimes":[{"tagId":"a","tagName":"A","totalTime":1}],"failedCount":0,"lastFocusTime":0}])",
        R"([{"date":1,"focusTimes":[{"tagId":"a","tagName":7,"totalTime":1,"tagColorHex":""}],"failedCount":0,)"
        R"("lastFocusTime":0}])",
        "[" + day + "] []",
        "[" + day,
        day,
        "",
    };
    for (const auto& text : others) EXPECT_FALSE(FocusTimeToday::readTagTimesOfDays(text, take)) << text;
}

// What an entry held around its time the day before is taken again only where the
// bytes there are the same: each entry is reported with its own name and colour,
// and a text refused on any day refuses the list.
TEST(FocusTimeTodayTagTimes, EachDayIsReadForItselfWhereItsEntriesDifferFromTheDayBefore) {
    auto entry = [](const std::string& name, const std::string& time, const std::string& goal,
                    const std::string& color, const std::string& emoji = "\"📚\"") {
        return R"({"tagId":"a","tagEmoji":)" + emoji + R"(,"tagName":")" + name + R"(","totalTime":)" + time +
               R"(,"goal":)" + goal + R"(,"tagColorHex":")" + color + R"("})";
    };
    auto days = [](const std::vector<std::string>& entries) {
        std::string text = "[";
        for (const auto& e : entries)
            text += (text.size() > 1 ? "," : "") + std::string(R"({"date":1,"focusTimes":[)") + e +
                    R"(,{"tagId":"b","tagName":"B","totalTime":2,"tagColorHex":"#000000"}],"failedCount":0,)" +
                    R"("lastFocusTime":0})";
        return text + "]";
    };
    const std::string plain = entry("A", "1", "null", "#3CE0C5");
    struct Case {
        std::vector<std::string> entries;
        std::vector<std::string> seen;  // the entries of tag a; none when the list is refused
    };
    const Case cases[] = {
        {{plain, plain, entry("A", "3.5", "null", "#3CE0C5")}, {"A|#3CE0C5|1", "A|#3CE0C5|1", "A|#3CE0C5|3.5"}},
        {{plain, entry("Other", "1", "null", "#3CE0C5"), plain}, {"A|#3CE0C5|1", "Other|#3CE0C5|1", "A|#3CE0C5|1"}},
        {{plain, entry("A", "1", "null", "#FF7E35"), entry("A", "1", "1500", "#FF7E35")},
         {"A|#3CE0C5|1", "A|#FF7E35|1", "A|#FF7E35|1"}},
        {{entry("A \\\"q\\\"", "1", "null", "#3CE0C5"), entry("A \\\"q\\\"", "2", "null", "#3CE0C5")},
         {"A \"q\"|#3CE0C5|1", "A \"q\"|#3CE0C5|2"}},
        {{plain, plain, entry("A", "1", "null", "#3CE0C5", "\"\xF0\x9F\"")}, {}},
        {{plain, entry("A", "1", "\"x\"", "#3CE0C5")}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> seen;
        auto take = [&](const std::string& id, const std::string& name, const std::string& color, double time) {
            std::ostringstream line;
            line << name << "|" << color << "|" << time;
            if (id == "a") seen.push_back(line.str());
        };
        const std::string text = days(c.entries);
        EXPECT_EQ(FocusTimeToday::readTagTimesOfDays(text, take), !c.seen.empty()) << text;
        if (!c.seen.empty()) {
            EXPECT_EQ(seen, c.seen) << text;
        }
    }
}
