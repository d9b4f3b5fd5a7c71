// The walk over a stored list of focus days that takes only what a merge by tag needs.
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
