#include "core/Extensions/URLScheme.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/SystemInfo.hpp"

namespace dorvane {

using platform::WidgetFamily;

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

bool isBeforeWidgets() {
    return platform::SystemInfo::systemName() == "iOS" && !platform::SystemInfo::isAtLeast(14);
}

void addContext(URLScheme::Parameters& pairs, const std::optional<URLScheme::WidgetContext>& context) {
    if (!context) return;
    for (auto& [key, value] : context->parameters()) pairs[key] = value;
}

const char* rangeText(const std::optional<StatisticsDateRange>& range) {
    return range.value_or(StatisticsDateRange::week).rawValue();
}

}  // namespace

// ---- WidgetContext --------------------------------------------------------------

URLScheme::WidgetContext::WidgetContext(std::string name, WidgetFamily family, bool isStandBy)
    : name(std::move(name)), familyRaw(platform::rawValue(family)), isStandBy(isStandBy), isControl(false) {}

URLScheme::WidgetContext URLScheme::WidgetContext::control(std::string controlName) {
    WidgetContext context(std::move(controlName), WidgetFamily::systemSmall);
    context.isControl = true;
    return context;
}

std::optional<URLScheme::WidgetContext> URLScheme::WidgetContext::fromParameters(const Parameters& parameters) {
    auto name = parameters.find("widget_name");
    auto familyText = parameters.find("widget_family");
    if (name == parameters.end() || familyText == parameters.end()) return std::nullopt;
    WidgetContext context(name->second, WidgetFamily::systemSmall);
    if (familyText->second == "stand_by") {
        context.isStandBy = true;
    } else if (familyText->second == "control") {
        context.isControl = true;
    } else {
        static const std::map<std::string, WidgetFamily> families = {
            {"small", WidgetFamily::systemSmall},          {"medium", WidgetFamily::systemMedium},
            {"large", WidgetFamily::systemLarge},          {"extra_large", WidgetFamily::systemExtraLarge},
            {"circular", WidgetFamily::accessoryCircular}, {"rectangular", WidgetFamily::accessoryRectangular},
            {"inline", WidgetFamily::accessoryInline},
        };
        auto found = families.find(familyText->second);
        if (found != families.end() && platform::isAvailable(found->second))
            context.familyRaw = platform::rawValue(found->second);
    }
    if (isBeforeWidgets()) context.familyRaw = 0;
    return context;
}

std::optional<WidgetFamily> URLScheme::WidgetContext::family() const {
    return platform::widgetFamilyFromRawValue(familyRaw);
}

std::string URLScheme::WidgetContext::familyName() const {
    auto known = family();
    if (!known || isBeforeWidgets()) return "nil";
    switch (*known) {
        case WidgetFamily::systemSmall:
            return "small";
        case WidgetFamily::systemMedium:
            return "medium";
        case WidgetFamily::systemLarge:
            return "large";
        case WidgetFamily::systemExtraLarge:
            return "extra_large";
        case WidgetFamily::accessoryCorner:
            return "corner";
        case WidgetFamily::accessoryCircular:
            return "circular";
        case WidgetFamily::accessoryRectangular:
            return "rectangular";
        case WidgetFamily::accessoryInline:
            return "inline";
    }
    return "unknown";
}

URLScheme::Parameters URLScheme::WidgetContext::parameters() const {
    return {{"widget_name", name},
            {"widget_family", isStandBy   ? std::string("stand_by")
                              : isControl ? std::string("control")
                                          : familyName()}};
}

// ---- CurrentFocusAction ---------------------------------------------------------

std::optional<URLScheme::CurrentFocusAction> URLScheme::CurrentFocusAction::fromRawValue(std::string_view rawValue) {
    for (Value value : {open, pause, resume, stop, startBreak, skipBreak})
        if (rawValue == CurrentFocusAction(value).rawValue()) return CurrentFocusAction(value);
    return std::nullopt;
}

const char* URLScheme::CurrentFocusAction::rawValue() const {
    switch (value_) {
        case open:
            return "open";
        case pause:
            return "pause";
        case resume:
            return "resume";
        case stop:
            return "stop";
        case startBreak:
            return "startBreak";
        case skipBreak:
            return "skipBreak";
    }
    return "open";
}

// ---- routes -----------------------------------------------------------------------

const std::string& URLScheme::scheme() {
    static const std::string text = "dorvane";
    return text;
}

const platform::URL& URLScheme::schemeURL() {
    static const platform::URL url = platform::URL::fromString(scheme() + "://").value();
    return url;
}

std::string URLScheme::action() const {
    return std::visit(Overloaded{
                          [](const OpenFromWidget&) { return "open-from-widget"; },
                          [](const ViewScreenTime&) { return "view-screen-time"; },
                          [](const ViewFocus&) { return "view-focus-time"; },
                          [](const StartFocus&) { return "start-focus"; },
                          [](const StartFocusPopup&) { return "start-focus-popup"; },
                          [](const CurrentFocus&) { return "current-focus"; },
                          [](const ShareFocus&) { return "share-focus"; },
                          [](const ScheduleList&) { return "schedule-list"; },
                          [](const StopQuellaneBreak&) { return "stop-quellane-break"; },
                      },
                      route_);
}

std::optional<URLScheme::Parameters> URLScheme::parameters() const {
    return std::visit(
        Overloaded{
            [](const OpenFromWidget& r) -> std::optional<Parameters> {
                if (!r.context) return std::nullopt;
                return r.context->parameters();
            },
            [](const ViewScreenTime& r) -> std::optional<Parameters> {
                Parameters pairs;
                if (r.type) {
                    pairs["type"] = r.type->identifier();
                    pairs["dateRange"] = rangeText(r.dateRange);
                }
                addContext(pairs, r.widgetContext);
                return pairs;
            },
            [](const ViewFocus& r) -> std::optional<Parameters> {
                Parameters pairs;
                if (r.tag) {
                    pairs["tagId"] = r.tag->tagId().value_or("All");
                    pairs["dateRange"] = rangeText(r.dateRange);
                }
                addContext(pairs, r.widgetContext);
                return pairs;
            },
            [](const StartFocus& r) -> std::optional<Parameters> {
                Parameters pairs;
                if (r.tagId) pairs["tagId"] = *r.tagId;
                addContext(pairs, r.widgetContext);
                return pairs;
            },
            [](const StartFocusPopup& r) -> std::optional<Parameters> {
                Parameters pairs{{"focusType", r.focusType.rawValue()}};
                addContext(pairs, r.widgetContext);
                return pairs;
            },
            [](const CurrentFocus& r) -> std::optional<Parameters> {
                return Parameters{{"action", r.action.rawValue()}};
            },
            [](const ShareFocus& r) -> std::optional<Parameters> {
                Parameters pairs{{"progress", realDescription(r.progress)}, {"goal", realDescription(r.goal)}};
                if (r.focusID) pairs["focusID"] = *r.focusID;
                if (r.activityID) pairs["activityID"] = *r.activityID;
                return pairs;
            },
            [](const ScheduleList& r) -> std::optional<Parameters> {
                if (!r.widgetContext) return std::nullopt;
                return r.widgetContext->parameters();
            },
            [](const StopQuellaneBreak&) -> std::optional<Parameters> { return std::nullopt; },
        },
        route_);
}

platform::URL URLScheme::url() const {
    std::string text = scheme() + "://x-callback-url/" + action();
    if (auto pairs = parameters(); pairs && !pairs->empty()) {
        char separator = '?';
        for (const auto& [key, value] : *pairs) {
            text += separator;
            text += platform::URL::percentEncodeQueryComponent(key) + "=" +
                    platform::URL::percentEncodeQueryComponent(value);
            separator = '&';
        }
    }
    // Every part is a fixed word or encoded, so the text always forms a URL.
    return platform::URL::fromString(text).value();
}

// ---- numbers ----------------------------------------------------------------------

std::string realDescription(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    // The shortest round-trip digits, then laid out positionally for ordinary
    // magnitudes and in exponent form for very small or very large ones.
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    std::string scientific(buffer, written.ptr);
    auto e = scientific.find('e');
    std::string digits = scientific.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    int exponent = std::atoi(scientific.c_str() + e + 1);
    std::string sign = value < 0 ? "-" : "";
    if (exponent < -4 || std::fabs(value) >= 9007199254740992.0) {  // 2^53
        std::string mantissa = digits.substr(0, 1);
        if (digits.size() > 1) mantissa.append(".").append(digits, 1);
        char exponentText[16];
        std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return sign + mantissa + exponentText;
    }
    if (exponent < 0) return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) return sign + digits + std::string(integerDigits - digits.size(), '0') + ".0";
    return sign + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

}  // namespace dorvane
