#include "watch/complications/ComplicationController.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/Clock.hpp"
#include "platform/ui/Builder.hpp"
#include "watch/app/WatchStrings.hpp"
#include "watch/complications/ComplicationFocusSession.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/screentime/ScreenTimeChart.hpp"
#include "watch/store/PropertyValues.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::ComplicationFamily;
using platform::ComplicationGaugeProvider;
using platform::ComplicationImageProvider;
using platform::ComplicationRingStyle;
using platform::ComplicationTextProvider;
using Template = ComplicationController::Template;
using Family = ComplicationFamily;

namespace {

// What sets one metric kind apart from another in the shared drawing.
struct MetricStyle {
    std::string titleKey;
    ScreenTimeProperty property;
    const platform::Color& mainColor;
    std::string ring19, ring22, ring665, utilitarian11;
    std::string corner20;
    std::optional<std::string> corner20Tinted;
    std::string circular11;
    std::optional<std::string> circular11Tinted;
    std::string extraLarge31;
};

MetricStyle screenTimeStyle() {
    return {"ScreenTimeDataType.ScreenTime",
            ScreenTimeProperty::screenTime,
            ComplicationController::ScreenTime::mainColor(),
            "complication.screentime19x19.template",
            "complication.screentime22x22.template",
            "complication.screentime665x665.template",
            "complication.screentime11x11.template",
            "complication.screentime20x20",
            "complication.screentime20x20.template",
            "complication.screentime11x11",
            "complication.screentime11x11.template",
            "complication.screentime31x31"};
}

MetricStyle pickupStyle() {
    return {"ScreenTimeDataType.Pickups",
            ScreenTimeProperty::pickups,
            ComplicationController::Pickup::mainColor(),
            "complication.pickups19x19",
            "complication.pickups22x22",
            "complication.pickups665x665",
            "complication.pickups11x11",
            "complication.pickups20x20",
            std::nullopt,
            "complication.pickups11x11",
            std::nullopt,
            "complication.pickups31x31"};
}

MetricStyle sleepTimeStyle() {
    return {"ScreenTimeDataType.SleepTime",
            ScreenTimeProperty::sleepTime,
            ComplicationController::SleepTime::mainColor(),
            "complication.sleeptime19x19.template",
            "complication.sleeptime22x22.template",
            "complication.sleeptime665x665.template",
            "complication.sleeptime11x11.template",
            "complication.sleeptime20x20",
            "complication.sleeptime20x20.template",
            "complication.sleeptime11x11",
            "complication.sleeptime11x11.template",
            "complication.sleeptime31x31"};
}

const platform::Color& white99() {
    static const platform::Color color = platform::Color::white(0.99, 1);
    return color;
}

ComplicationGaugeProvider twoColourGauge(const platform::Color& light, const platform::Color& main,
                                         double fillFraction) {
    return ComplicationGaugeProvider::simpleGauge(ComplicationGaugeProvider::Style::fill, {light, main}, {0, 1},
                                                  fillFraction);
}

ComplicationImageProvider fullColour(const std::string& name, const std::optional<std::string>& tinted) {
    return ComplicationImageProvider::fullColor(
        name, tinted ? std::optional(ComplicationImageProvider::onePiece(*tinted)) : std::nullopt);
}

Template ring(const char* className, const std::string& image, double fillFraction) {
    return Template::make(className, {.images = {{"imageProvider", ComplicationImageProvider::onePiece(image)}},
                                      .fillFraction = fillFraction,
                                      .ringStyle = ComplicationRingStyle::closed});
}

// The drawing shared by screen time, pickups and sleep time. `valueText` carries
// the short text (screen and sleep time) or none (pickups).
std::optional<Template> metricTemplate(const ComplicationController::Complication& complication,
                                       const MetricStyle& style, const ComplicationTextProvider& valueText,
                                       const ComplicationGaugeProvider& gauge, bool isSample, double fillFraction) {
    auto family = platform::complicationFamilyNamed(complication.family);
    if (!family) return std::nullopt;
    const std::string title = watchLocalized(style.titleKey);
    auto circularGauge = [&] {
        return Template::make(
            "GraphicCircularOpenGaugeImage",
            {.texts = {{"centerTextProvider", valueText}},
             .images = {{"bottomImageProvider", fullColour(style.circular11, style.circular11Tinted)}},
             .gauge = gauge});
    };
    switch (*family) {
        case Family::modularSmall:
            return ring("ModularSmallRingImage", style.ring19, fillFraction);
        case Family::modularLarge:
            return Template::make("ModularLargeTallBody",
                                  {.texts = {{"headerTextProvider",
                                              ComplicationTextProvider::simple(title).tinted(style.mainColor)},
                                             {"bodyTextProvider", valueText}}})
                .tinted(white99());
        case Family::utilitarianSmall:
        case Family::utilitarianSmallFlat:
            return Template::make(
                "UtilitarianSmallFlat",
                {.texts = {{"textProvider", valueText}},
                 .images = {{"imageProvider", ComplicationImageProvider::onePiece(style.utilitarian11)}}});
        case Family::utilitarianLarge:
            return Template::make(
                "UtilitarianLargeFlat",
                {.texts = {{"textProvider",
                            ComplicationTextProvider::simple(title + " · " + valueText.text, valueText.shortText)}}});
        case Family::circularSmall:
            return ring("CircularSmallRingImage", style.ring22, fillFraction);
        case Family::extraLarge:
            return ring("ExtraLargeRingImage", style.ring665, fillFraction);
        case Family::graphicCorner:
            return Template::make("GraphicCornerGaugeImage",
                                  {.texts = {{"leadingTextProvider", valueText}},
                                   .images = {{"imageProvider", fullColour(style.corner20, style.corner20Tinted)}},
                                   .gauge = gauge});
        case Family::graphicCircular:
            return circularGauge();
        case Family::graphicBezel:
            return Template::make("GraphicBezelCircularText",
                                  {.circularTemplate = std::make_shared<const Template>(circularGauge())});
        case Family::graphicRectangular: {
            auto days = isSample ? ScreenTimeData::sampleWeek() : WatchDatabase::shared().screenTimeOfWeek();
            // The weekday labels hang below the chart's own box: room is kept for them.
            platform::View chart =
                makeChartView(style.property, days)
                    .view()
                    .frame({.minWidth = 0, .maxWidth = ui::inf, .minHeight = 0, .maxHeight = ui::inf})
                    .padding(platform::Edges::bottom, 5);
            return Template::make(
                "GraphicRectangularFullView",
                {.content = ui::VStack(platform::HorizontalAlignment::leading, std::nullopt, {chart})});
        }
        case Family::graphicExtraLarge:
            return Template::make("GraphicExtraLargeCircularOpenGaugeImage",
                                  {.texts = {{"centerTextProvider", valueText}},
                                   .images = {{"bottomImageProvider", fullColour(style.extraLarge31, std::nullopt)}},
                                   .gauge = gauge});
    }
    return std::nullopt;
}

// "6.0h" with the short text "6.0"; "--" for both when missing.
ComplicationTextProvider hoursText(double seconds, bool isMissing) {
    if (isMissing) return ComplicationTextProvider::simple("--", "--");
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", seconds / 3600);
    return ComplicationTextProvider::simple(std::string(text) + "h", text);
}

// value ÷ goal within 0…1; a quotient that is not a number gives 0.
double clampedFraction(double value, double goal) {
    const double fraction = value / goal;
    if (std::isnan(fraction)) return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

// The drawing data of screen time or sleep time: no goal shows "--" on a full ring.
struct DurationFigure {
    double seconds;
    bool isMissing;
    double fillFraction;
};

DurationFigure durationFigure(double goal, std::optional<double> today) {
    if (!(goal > 0)) return {0, true, 1};
    const double value = today.value_or(0);
    return {value, false, clampedFraction(value, goal)};
}

std::optional<WatchFocusTag> storedTag(const std::optional<std::string>& tagID) {
    if (!tagID) return std::nullopt;
    for (const auto& tag : WatchDatabase::shared().focusTags())
        if (tag.tagID == *tagID) return tag;
    return std::nullopt;
}

// The "tagID" of a per-tag complication's user info; it counts only as a string.
std::optional<std::string> userInfoTagID(const ComplicationController::Complication& complication) {
    auto found = complication.userInfo.find("tagID");
    if (found == complication.userInfo.end()) return std::nullopt;
    if (const auto* text = found->second.stringValue()) return *text;
    return std::nullopt;
}

enum class Kind { screenTime, pickups, sleepTime, recentFocus, startFocus, startFocusForTag };

std::optional<Kind> kindOf(const std::string& identifier) {
    if (identifier == "screenTime") return Kind::screenTime;
    if (identifier == "pickups") return Kind::pickups;
    if (identifier == "sleepTime") return Kind::sleepTime;
    if (identifier == "recentFocus") return Kind::recentFocus;
    if (identifier == "startFocus") return Kind::startFocus;
    if (identifier.starts_with("startFocusForTag")) return Kind::startFocusForTag;
    return std::nullopt;
}

}  // namespace

// ---- colours ----------------------------------------------------------------

const platform::Color& ComplicationController::ScreenTime::mainColor() {
    return UIColor::hexFE9A6B();
}
const platform::Color& ComplicationController::ScreenTime::lightColor() {
    return UIColor::hexFFAA82();
}
const platform::Color& ComplicationController::Pickup::mainColor() {
    return UIColor::hexFE9A6B();
}
const platform::Color& ComplicationController::Pickup::lightColor() {
    return UIColor::hexFFAA82();
}
const platform::Color& ComplicationController::SleepTime::mainColor() {
    return UIColor::hex3C8CFF();
}
const platform::Color& ComplicationController::SleepTime::lightColor() {
    return UIColor::hex98C2FF();
}
const platform::Color& ComplicationController::RecentFocus::mainColor() {
    return UIColor::hex4BB1AC();
}

ComplicationGaugeProvider ComplicationController::ScreenTime::gaugeProvider(double fillFraction) {
    return twoColourGauge(lightColor(), mainColor(), fillFraction);
}
ComplicationGaugeProvider ComplicationController::Pickup::gaugeProvider(double fillFraction) {
    return twoColourGauge(lightColor(), mainColor(), fillFraction);
}
ComplicationGaugeProvider ComplicationController::SleepTime::gaugeProvider(double fillFraction) {
    return twoColourGauge(lightColor(), mainColor(), fillFraction);
}

// ---- the metric kinds -------------------------------------------------------

std::optional<Template> ComplicationController::ScreenTime::templateFor(const Complication& complication,
                                                                        bool isSample) {
    if (isSample) {
        const double value = ScreenTimeData::sampleToday().screenTime.value_or(0);
        return templateFor(complication, value, false, true, value / 28800);
    }
    auto& db = WatchDatabase::shared();
    const auto figure = durationFigure(db.screenTimeGoal(), db.screenTimeOfToday().screenTime);
    return templateFor(complication, figure.seconds, figure.isMissing, false, figure.fillFraction);
}

std::optional<Template> ComplicationController::ScreenTime::templateFor(const Complication& complication,
                                                                        double seconds, bool isMissing, bool isSample,
                                                                        double fillFraction) {
    return metricTemplate(complication, screenTimeStyle(), hoursText(seconds, isMissing), gaugeProvider(fillFraction),
                          isSample, fillFraction);
}

std::optional<Template> ComplicationController::SleepTime::templateFor(const Complication& complication,
                                                                       bool isSample) {
    if (isSample) {
        const double value = ScreenTimeData::sampleToday().sleepTime.value_or(0);
        return templateFor(complication, value, false, true, value / 28800);
    }
    auto& db = WatchDatabase::shared();
    const auto figure = durationFigure(db.sleepTimeGoal(), db.screenTimeOfToday().sleepTime);
    return templateFor(complication, figure.seconds, figure.isMissing, false, figure.fillFraction);
}

std::optional<Template> ComplicationController::SleepTime::templateFor(const Complication& complication, double seconds,
                                                                       bool isMissing, bool isSample,
                                                                       double fillFraction) {
    return metricTemplate(complication, sleepTimeStyle(), hoursText(seconds, isMissing), gaugeProvider(fillFraction),
                          isSample, fillFraction);
}

std::optional<Template> ComplicationController::Pickup::templateFor(const Complication& complication, bool isSample) {
    if (isSample) {
        const std::int64_t count = ScreenTimeData::sampleToday().pickupTimes.value_or(0);
        return templateFor(complication, std::to_string(count), true,
                           static_cast<double>(static_cast<float>(count) / 60.0f));
    }
    auto& db = WatchDatabase::shared();
    const std::int64_t goal = db.pickupGoal();
    if (goal < 1) return templateFor(complication, "--", false, 1);
    const std::int64_t count = db.screenTimeOfToday().pickupTimes.value_or(0);
    const float fraction = static_cast<float>(count) / static_cast<float>(goal);
    return templateFor(complication, std::to_string(count), false, std::clamp(static_cast<double>(fraction), 0.0, 1.0));
}

std::optional<Template> ComplicationController::Pickup::templateFor(const Complication& complication,
                                                                    const std::string& text, bool isSample,
                                                                    double fillFraction) {
    return metricTemplate(complication, pickupStyle(), ComplicationTextProvider::simple(text),
                          gaugeProvider(fillFraction), isSample, fillFraction);
}

// ---- the recent focus -------------------------------------------------------

std::string ComplicationController::RecentFocus::summaryText(const WatchFocusTag& tag, const WatchFocus& focus) {
    // A length below zero or not a number is none the phone sends; it reads as 0m.
    const std::int64_t s = std::max<std::int64_t>(0, watchvalues::wholeSeconds(focus.progress));
    std::string text = tag.title + " · ";
    if (s >= 3600) text += std::to_string(s / 3600) + "h";
    return text + std::to_string((s / 60) % 60) + "m";
}

std::optional<std::string> ComplicationController::RecentFocus::timeRangeText(const WatchFocus& focus) {
    return focus.timePeriodString("-", WatchDatabase::shared().using24HoursFormat());
}

std::optional<Template> ComplicationController::RecentFocus::templateFor(const Complication& complication,
                                                                         bool isSample) {
    auto family = platform::complicationFamilyNamed(complication.family);
    if (family != Family::graphicRectangular && family != Family::modularLarge) return std::nullopt;
    std::string line1 = "--";
    std::optional<std::string> line2 = "--";
    auto& db = WatchDatabase::shared();
    std::optional<WatchFocus> focus = isSample ? std::optional(WatchFocus::sample()) : db.recentFocus();
    if (focus) {
        if (auto tag = storedTag(focus->tagID)) {
            line1 = summaryText(*tag, *focus);
            line2 = timeRangeText(*focus);
        }
    }
    Template::Slots slots{
        .texts = {{"headerTextProvider",
                   ComplicationTextProvider::simple(watchLocalized("Focus.LastFocus")).tinted(mainColor())},
                  {"body1TextProvider", ComplicationTextProvider::simple(line1)}}};
    if (line2) slots.texts["body2TextProvider"] = ComplicationTextProvider::simple(*line2);
    return Template::make(
        family == Family::graphicRectangular ? "GraphicRectangularStandardBody" : "ModularLargeStandardBody", slots);
}

// ---- the data source --------------------------------------------------------

std::vector<platform::ComplicationDescriptor> ComplicationController::complicationDescriptors() {
    const auto& all = platform::allComplicationFamilies();
    std::vector<platform::ComplicationDescriptor> descriptors{
        {"screenTime", watchLocalized("ScreenTimeDataType.ScreenTime"), all, {}},
        {"pickups", watchLocalized("ScreenTimeDataType.Pickups"), all, {}},
        {"sleepTime", watchLocalized("ScreenTimeDataType.SleepTime"), all, {}},
        {"recentFocus", watchLocalized("Focus.LastFocus"), {Family::modularLarge, Family::graphicRectangular}, {}},
        {"startFocus", watchLocalized("Focus.StartToFocus"), all, {}},
    };
    const std::string format = watchLocalized("Focus.StartToFocusAt");
    for (const auto& tag : WatchDatabase::shared().tagsWithoutDefault()) {
        const std::string title =
            ComplicationTextProvider::format(format, {ComplicationTextProvider::simple(tag.title)}).textAt({});
        descriptors.push_back({"startFocusForTag" + tag.tagID, title, all, {{"tagID", tag.tagID}}});
    }
    return descriptors;
}

void ComplicationController::getComplicationDescriptors(
    const std::function<void(const std::vector<platform::ComplicationDescriptor>&)>& handler) {
    handler(complicationDescriptors());
}

void ComplicationController::getTimelineEndDate(
    const Complication&, const std::function<void(const std::optional<platform::Date>&)>& handler) {
    handler(std::nullopt);
}

void ComplicationController::getPrivacyBehavior(
    const Complication&, const std::function<void(platform::ComplicationPrivacyBehavior)>& handler) {
    handler(platform::ComplicationPrivacyBehavior::showOnLockScreen);
}

void ComplicationController::getCurrentTimelineEntry(
    const Complication& complication,
    const std::function<void(const std::optional<platform::ComplicationTimelineEntry>&)>& handler) {
    const platform::Date now = platform::Clock::current().now();
    std::optional<Template> made;
    if (auto kind = kindOf(complication.identifier)) {
        const auto& current = ComplicationFocusSession::current();
        switch (*kind) {
            case Kind::screenTime:
                made = ScreenTime::templateFor(complication, false);
                break;
            case Kind::pickups:
                made = Pickup::templateFor(complication, false);
                break;
            case Kind::sleepTime:
                made = SleepTime::templateFor(complication, false);
                break;
            case Kind::recentFocus:
                made = RecentFocus::templateFor(complication, false);
                break;
            case Kind::startFocus:
                made = StartFocus::templateFor(complication,
                                               current ? current->dataSource(std::nullopt, now)
                                                       : ComplicationFocusDataSource(now, std::nullopt, std::nullopt));
                break;
            case Kind::startFocusForTag: {
                const auto tagID = userInfoTagID(complication);
                made = StartFocus::templateFor(
                    complication, current ? current->dataSource(tagID, now)
                                          : ComplicationFocusDataSource(now, storedTag(tagID), std::nullopt));
                break;
            }
        }
    }
    if (made)
        handler(platform::ComplicationTimelineEntry{now, *made});
    else
        handler(std::nullopt);
}

void ComplicationController::getTimelineEntries(
    const Complication&, platform::Date, int,
    const std::function<void(const std::optional<std::vector<platform::ComplicationTimelineEntry>>&)>& handler) {
    handler(std::nullopt);
}

void ComplicationController::getLocalizableSampleTemplate(
    const Complication& complication, const std::function<void(const std::optional<Template>&)>& handler) {
    const platform::Date now = platform::Clock::current().now();
    auto kind = kindOf(complication.identifier);
    if (!kind) return handler(std::nullopt);
    switch (*kind) {
        case Kind::screenTime:
            return handler(ScreenTime::templateFor(complication, true));
        case Kind::pickups:
            return handler(Pickup::templateFor(complication, true));
        case Kind::sleepTime:
            return handler(SleepTime::templateFor(complication, true));
        case Kind::recentFocus:
            return handler(RecentFocus::templateFor(complication, true));
        case Kind::startFocus:
            return handler(
                StartFocus::templateFor(complication, ComplicationFocusDataSource(now, std::nullopt, std::nullopt)));
        case Kind::startFocusForTag:
            // The gallery shows the shortcut; the running session is not consulted.
            return handler(StartFocus::templateFor(
                complication, ComplicationFocusDataSource(now, storedTag(userInfoTagID(complication)), std::nullopt)));
    }
    handler(std::nullopt);
}

}  // namespace dorvane
