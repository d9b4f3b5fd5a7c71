#include "widgets/focus/FocusTodayEntry.hpp"

#include "shared/WidgetDatabase.hpp"

namespace dorvane {

FocusTodayEntry::ContentItem FocusTodayEntry::contentItem() const {
    auto record = WidgetDatabase::focusTimeToday();
    switch (rawValue(content)) {
        case 2:
            return {"focus-summary-failed-count", "FocusToday.Failed", Value::count(record ? record->failedCount : 0)};
        case 3:
            return {"focus-summary-last-focus", "FocusToday.Recent",
                    Value::duration(record ? record->lastFocusTime : 0)};
        default:
            return {"focus-summary-today-focus", "FocusToday.Focus", Value::duration(record ? record->totalTime() : 0)};
    }
}

}  // namespace dorvane
