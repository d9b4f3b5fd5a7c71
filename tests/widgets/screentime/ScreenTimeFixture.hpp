#pragma once
// What the screen-time widget tests share: a fresh container in UTC and en_US on
// an iPhone, day records made field by field, and a week and a month of them
// written through the widget-shared keys as the phone application writes them.
#include <optional>
#include <vector>

#include <map>
#include <string>

#include "platform/ui/ViewQuery.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"
#include "core/Intents/Intents.hpp"
#include "shared/ScreenTimeToday.hpp"
#include "support/TestSupport.hpp"

namespace screentimetest {

// A day with no figures, starting at `startOfDay`.
dorvane::ScreenTimeToday emptyDay(platform::Date startOfDay);
// Midnight UTC of a civil date.
platform::Date utcMidnight(int year, int month, int day);

// The records of the fixture suite, each day with every figure: the week of Monday
// 2024-04-29 to Sunday 2024-05-05 and the month of May 2024, whole, so the days
// after today (Wednesday 2024-05-01) are there for a reader to leave out; and today.
// `today` is any instant of the day meant (UTC); the default is the tests' reference date.
std::vector<dorvane::ScreenTimeToday> fixtureWeek(platform::Date today = testsupport::referenceDate());
std::vector<dorvane::ScreenTimeToday> fixtureMonth(platform::Date today = testsupport::referenceDate());
dorvane::ScreenTimeToday fixtureToday(platform::Date today = testsupport::referenceDate());
// Writes today, the week and the month into the app-group suite.
void writeFixtureSuite(platform::Date today = testsupport::referenceDate());

// The extra-large widget's configuration with two panels: the screen-time week and
// the first-pickup month.
dorvane::ScreenTimeOfDaysConfigurationIntent weekAndMonthIntent();

// A deep link taken apart: its action (the path without "/") and its query pairs.
struct ParsedLink {
    std::string action;
    std::map<std::string, std::string> query;
    bool operator==(const ParsedLink&) const = default;
};
ParsedLink parse(const platform::URL& url);
// The link of the node with that test identifier in a laid-out tree; fails the test when absent.
std::optional<ParsedLink> linkOf(const platform::ResolvedNode& root, const std::string& identifier);
// The widget URL of the tree (the link the system opens outside any other link).
std::optional<ParsedLink> widgetURLOf(const platform::ResolvedNode& root);

// How a picture is drawn: the family, the scheme, StandBy, accented, redacted.
struct Look {
    platform::WidgetFamily family = platform::WidgetFamily::systemSmall;
    platform::ColorScheme scheme = platform::ColorScheme::light;
    bool standBy = false;
    bool accented = false;
    bool redacted = false;
    std::string name() const;  // "small-light", "medium-dark-standby", …
};
platform::RenderedWidget draw(const platform::View& view, const Look& look);

class ScreenTimeWidgetTest : public testsupport::PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace screentimetest
