#include "widgets/screentime/ScreenTimeFixture.hpp"

#include <cmath>
#include <tuple>

#include "platform/foundation/Locale.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "shared/AppGroupKeys.hpp"

namespace screentimetest {

using dorvane::ScreenTimeToday;
using platform::Date;
using platform::DateInterval;

ScreenTimeToday emptyDay(Date startOfDay) {
    return ScreenTimeToday(startOfDay, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

Date utcMidnight(int year, int month, int day) {
    // Days from 1970-01-01 to the date (civil calendar).
    int y = year - (month <= 2 ? 1 : 0);
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return Date::fromUnix((era * 146097.0 + doe - 719468) * 86400.0);
}

namespace {

// A day of realistic figures that vary with its number.
ScreenTimeToday dayWith(Date start, int n) {
    ScreenTimeToday day = emptyDay(start);
    day.screenTime = 9000 + 1500 * (n % 7);  // 2H30M … 5H
    day.pickupTimes = 40 + 7 * (n % 6);
    day.longestPickup = 1800;
    day.checkingEvery = 900 + 60 * (n % 5);
    day.walkingLife = 600 + 120 * (n % 4);
    day.firstPickupDate = start + 6.5 * 3600 + 600 * (n % 5);
    day.lastPickupDate = start - 1800 + 900 * (n % 4);  // around midnight before the day
    day.sleepTime = 25200 + 600 * (n % 3);
    day.bestBreak = DateInterval(start + 10 * 3600, 3600 + 300.0 * (n % 3));
    day.continuouslyUsage = DateInterval(start + 20 * 3600, 1200 + 300.0 * (n % 4));
    return day;
}

}  // namespace

namespace {

// Days since 1970-01-01 of the UTC day of a date.
long dayIndex(Date date) {
    return static_cast<long>(std::floor(date.timeIntervalSince1970() / 86400));
}

// Year, month and day of a day index (civil calendar).
std::tuple<int, int, int> civil(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

}  // namespace

std::vector<ScreenTimeToday> fixtureWeek(Date today) {
    const long index = dayIndex(today);
    const long monday = index - (index + 3) % 7;  // 1970-01-01 was a Thursday
    std::vector<ScreenTimeToday> days;
    for (int d = 0; d < 7; ++d) {
        auto [year, month, day] = civil(monday + d);
        days.push_back(dayWith(utcMidnight(year, month, day), day));
    }
    return days;
}

std::vector<ScreenTimeToday> fixtureMonth(Date today) {
    auto [year, month, unused] = civil(dayIndex(today));
    (void)unused;
    std::vector<ScreenTimeToday> days;
    for (int d = 1; d <= 31; ++d) {
        auto [y, m, day] = civil(dayIndex(utcMidnight(year, month, 1)) + d - 1);
        if (m != month) break;
        days.push_back(dayWith(utcMidnight(y, m, day), day));
    }
    return days;
}

ScreenTimeToday fixtureToday(Date today) {
    auto [year, month, day] = civil(dayIndex(today));
    return dayWith(utcMidnight(year, month, day), day);
}

void writeFixtureSuite(Date today) {
    dorvane::AppGroupKeys::screenTimeToday().set(fixtureToday(today));
    dorvane::AppGroupKeys::screenTimeThisWeek().set(dorvane::ScreenTimeOfDays(fixtureWeek(today)));
    dorvane::AppGroupKeys::screenTimeThisMonth().set(dorvane::ScreenTimeOfDays(fixtureMonth(today)));
}

ParsedLink parse(const platform::URL& url) {
    ParsedLink link;
    link.action = url.path();
    if (!link.action.empty() && link.action.front() == '/') link.action.erase(0, 1);
    for (const auto& item : url.queryItems().value_or(std::vector<platform::URLQueryItem>{}))
        link.query[item.name] = item.value.value_or("");
    return link;
}

std::optional<ParsedLink> linkOf(const platform::ResolvedNode& root, const std::string& identifier) {
    const auto* node = platform::query::findOne(root, platform::query::identifier(identifier));
    if (!node) return std::nullopt;
    auto url = platform::query::linkURL(*node);
    if (!url) return std::nullopt;
    return parse(*url);
}

std::optional<ParsedLink> widgetURLOf(const platform::ResolvedNode& root) {
    auto nodes = platform::query::findAll(root, [](const platform::ResolvedNode& node) {
        const auto* link = std::get_if<platform::nodes::Link>(&node.data);
        return link && link->widgetURL;
    });
    if (nodes.empty()) return std::nullopt;
    return parse(std::get<platform::nodes::Link>(nodes.front()->data).url);
}

std::string Look::name() const {
    std::string name;
    switch (family) {
        case platform::WidgetFamily::systemSmall:
            name = "small";
            break;
        case platform::WidgetFamily::systemMedium:
            name = "medium";
            break;
        case platform::WidgetFamily::systemLarge:
            name = "large";
            break;
        case platform::WidgetFamily::systemExtraLarge:
            name = "extraLarge";
            break;
        default:
            name = platform::widgetFamilyName(family);
    }
    name += scheme == platform::ColorScheme::dark ? "-dark" : "-light";
    if (standBy) name += "-standby";
    if (accented) name += "-accented";
    if (redacted) name += "-redacted";
    return name;
}

platform::RenderedWidget draw(const platform::View& view, const Look& look) {
    platform::WidgetRenderRequest request;
    request.family = look.family;
    request.colorScheme = look.scheme;
    request.standBy = look.standBy;
    if (look.accented) request.mode = platform::WidgetRenderingMode::accented;
    if (look.redacted) request.redactionReasons = platform::RedactionReasons::privacy;
    request.contentMarginsDisabled = true;
    return platform::renderWidget(view, request, platform::EnvironmentValues::current());
}

void ScreenTimeWidgetTest::SetUp() {
    PlatformTest::SetUp();
    platform::TimeZone::setCurrent(platform::TimeZone("UTC"));
    platform::Locale::setCurrent(platform::Locale("en_US"));
    platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{18, 0, 0});
}

void ScreenTimeWidgetTest::TearDown() {
    platform::SystemInfo::reset();
    platform::TimeZone::setCurrent(std::nullopt);
    platform::Locale::setCurrent(std::nullopt);
    PlatformTest::TearDown();
}

dorvane::ScreenTimeOfDaysConfigurationIntent weekAndMonthIntent() {
    dorvane::ScreenTimeOfDaysConfigurationIntent intent;
    std::vector<dorvane::ScreenTimeWidgetDataTypeWithDateRange> items;
    for (const auto& [id, name, range] : {std::tuple{"screenTime", "Screen Time", dorvane::DateRange::weekly},
                                          std::tuple{"firstPickup", "First Pickup", dorvane::DateRange::monthly}}) {
        dorvane::ScreenTimeWidgetDataTypeWithDateRange item(id, name);
        item.setDataID(id);
        item.setDataName(name);
        item.setDateRange(range);
        items.push_back(item);
    }
    intent.setChartItems(items);
    return intent;
}

}  // namespace screentimetest
