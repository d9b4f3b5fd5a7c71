#pragma once
// The deep links through which widgets, Live Activities and controls open the
// phone application: "dorvane://x-callback-url/<action>?<pairs>", optionally with
// the widget or control that sent the user. Plain values; any thread.
//
// Keys and values are percent-encoded wherever they hold a character that could
// end or add a pair ("&", "=", "#", "?", "%", spaces, controls, non-ASCII); the
// ids, fixed words, widget names and numbers of the system's own callers never
// do and are written as they are.
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "core/Statistics/ScreenTimeDataType.hpp"
#include "core/Statistics/StatisticsDateRange.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/widgetkit/WidgetFamily.hpp"
#include "shared/FocusType.hpp"

namespace dorvane {

class URLScheme {
public:
    using Parameters = std::map<std::string, std::string>;

    // Which widget or control, in which family, sent the user.
    struct WidgetContext {
        std::string name;
        int familyRaw;
        bool isStandBy;
        bool isControl;

        WidgetContext(std::string name, platform::WidgetFamily family, bool isStandBy = false);
        // A Control-Center control: family systemSmall, isControl true.
        static WidgetContext control(std::string controlName);
        // Reads the pairs that parameters() writes; none when the pairs are empty or
        // lack "widget_name" or "widget_family". An unknown family, or one the
        // running system lacks, reads as systemSmall.
        static std::optional<WidgetContext> fromParameters(const Parameters& parameters);

        // None when familyRaw names no family.
        std::optional<platform::WidgetFamily> family() const;
        // "small", "medium", "large", "extra_large", "corner", "circular",
        // "rectangular", "inline"; "nil" when familyRaw names no family or the system
        // is older than iOS 14.
        std::string familyName() const;
        // "widget_name", and "widget_family" = "stand_by", else "control", else familyName().
        Parameters parameters() const;

        bool operator==(const WidgetContext&) const = default;
    };

    // A tag, or every tag.
    class TagType {
    public:
        static TagType tag(std::string id) { return TagType(std::move(id)); }
        static TagType all() { return TagType(std::nullopt); }
        const std::optional<std::string>& tagId() const { return id_; }  // none for all
        bool operator==(const TagType&) const = default;

    private:
        explicit TagType(std::optional<std::string> id) : id_(std::move(id)) {}
        std::optional<std::string> id_;
    };

    class CurrentFocusAction {
    public:
        enum Value { open, pause, resume, stop, startBreak, skipBreak };

        constexpr CurrentFocusAction(Value value) : value_(value) {}
        // Exactly the case names; none for any other text.
        static std::optional<CurrentFocusAction> fromRawValue(std::string_view rawValue);
        const char* rawValue() const;
        constexpr operator Value() const { return value_; }

    private:
        Value value_;
    };

    struct OpenFromWidget {
        std::optional<WidgetContext> context;
    };
    struct ViewScreenTime {
        std::optional<ScreenTimeDataType> type;
        std::optional<StatisticsDateRange> dateRange;
        std::optional<WidgetContext> widgetContext;
    };
    struct ViewFocus {
        std::optional<TagType> tag;
        std::optional<StatisticsDateRange> dateRange;
        std::optional<WidgetContext> widgetContext;
    };
    struct StartFocus {
        std::optional<std::string> tagId;
        std::optional<WidgetContext> widgetContext;
    };
    struct StartFocusPopup {
        AbstractFocusType focusType;
        std::optional<WidgetContext> widgetContext;
    };
    struct CurrentFocus {
        CurrentFocusAction action;
    };
    struct ShareFocus {
        std::optional<std::string> activityID;
        std::optional<std::string> focusID;
        double progress;
        double goal;
    };
    struct ScheduleList {
        std::optional<WidgetContext> widgetContext;
    };
    struct StopQuellaneBreak {};

    static URLScheme openFromWidget(std::optional<WidgetContext> context) { return {OpenFromWidget{context}}; }
    static URLScheme viewScreenTime(std::optional<ScreenTimeDataType> type,
                                    std::optional<StatisticsDateRange> dateRange,
                                    std::optional<WidgetContext> widgetContext) {
        return {ViewScreenTime{type, dateRange, widgetContext}};
    }
    static URLScheme viewFocus(std::optional<TagType> tag, std::optional<StatisticsDateRange> dateRange,
                               std::optional<WidgetContext> widgetContext) {
        return {ViewFocus{std::move(tag), dateRange, widgetContext}};
    }
    static URLScheme startFocus(std::optional<std::string> tagId, std::optional<WidgetContext> widgetContext) {
        return {StartFocus{std::move(tagId), widgetContext}};
    }
    static URLScheme startFocusPopup(AbstractFocusType focusType, std::optional<WidgetContext> widgetContext) {
        return {StartFocusPopup{focusType, widgetContext}};
    }
    static URLScheme currentFocus(CurrentFocusAction action) { return {CurrentFocus{action}}; }
    static URLScheme shareFocus(std::optional<std::string> activityID, std::optional<std::string> focusID,
                                double progress, double goal) {
        return {ShareFocus{std::move(activityID), std::move(focusID), progress, goal}};
    }
    static URLScheme scheduleList(std::optional<WidgetContext> widgetContext) { return {ScheduleList{widgetContext}}; }
    static URLScheme stopQuellaneBreak() { return {StopQuellaneBreak{}}; }

    static const std::string& scheme();       // "dorvane"
    static const platform::URL& schemeURL();  // "dorvane://"

    // The action path: "open-from-widget", "view-screen-time", "view-focus-time",
    // "start-focus", "start-focus-popup", "current-focus", "share-focus",
    // "schedule-list", "stop-quellane-break".
    std::string action() const;
    // The query pairs; none means no query.
    std::optional<Parameters> parameters() const;
    // The whole link.
    platform::URL url() const;

    using Route = std::variant<OpenFromWidget, ViewScreenTime, ViewFocus, StartFocus, StartFocusPopup, CurrentFocus,
                               ShareFocus, ScheduleList, StopQuellaneBreak>;
    const Route& route() const { return route_; }

private:
    URLScheme(Route route) : route_(std::move(route)) {}
    Route route_;
};

// A number as the platform describes a real: the shortest digits that read back
// to it, always with a fraction ("1500.0", "0.1", "1e-05", "1e+16").
std::string realDescription(double value);

}  // namespace dorvane
