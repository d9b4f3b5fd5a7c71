#pragma once
// Records of the focus-summary tests: days of per-tag focus time written into the
// app-group suite as the phone application writes them, and the intent tag list
// the tag icons come from.
#include <map>
#include <string>
#include <vector>

#include "core/Intents/Intents.hpp"
#include "platform/foundation/URL.hpp"
#include "shared/AppGroupKeys.hpp"
#include "shared/FocusTimeToday.hpp"
#include "shared/WidgetDatabase.hpp"
#include "support/TestSupport.hpp"

namespace focussummarytest {

struct TagTime {
    std::string id;
    std::string name;
    double seconds;
    std::string colorHex = "#FF7E35";
};

inline dorvane::FocusTimeToday day(platform::Date date, const std::vector<TagTime>& times) {
    dorvane::FocusTimeToday record;
    record.date = date;
    for (const auto& time : times)
        record.focusTimes.emplace_back(time.id, std::nullopt, time.name, time.seconds, std::nullopt, time.colorHex);
    return record;
}

inline dorvane::FocusSummaryExtraLargeConfigurationIntent configuration(
    dorvane::RicherDateRange dateRange, dorvane::WidgetTheme theme = dorvane::WidgetTheme::unknown) {
    dorvane::FocusSummaryExtraLargeConfigurationIntent intent;
    intent.setDateRange(dateRange);
    intent.setTheme(theme);
    return intent;
}

// n tags "t0"… named "Tag 0"… with the given seconds, in that order, on one day.
inline std::vector<TagTime> tagsWithSeconds(const std::vector<double>& seconds) {
    static const char* const colors[] = {"#3CE0C5", "#FF7E35", "#659EF0", "#FE9A6B", "#A77BF3", "#F25C7A", "#7BC86C"};
    std::vector<TagTime> tags;
    for (std::size_t i = 0; i < seconds.size(); ++i)
        tags.push_back({"t" + std::to_string(i), "Tag " + std::to_string(i), seconds[i], colors[i % 7]});
    return tags;
}

}  // namespace focussummarytest

namespace focussummarytest {

// A deep link taken apart: its action and query pairs (in any order).
struct ParsedLink {
    std::string action;
    std::map<std::string, std::string> query;
};

inline ParsedLink parse(const platform::URL& url) {
    ParsedLink parsed;
    EXPECT_EQ(url.scheme(), "dorvane") << url.absoluteString();
    EXPECT_EQ(url.host(), "x-callback-url") << url.absoluteString();
    std::string path = url.path();
    parsed.action = path.empty() ? path : path.substr(1);
    for (const auto& item : url.queryItems().value_or(std::vector<platform::URLQueryItem>{}))
        parsed.query[item.name] = item.value.value_or("");
    return parsed;
}

}  // namespace focussummarytest
