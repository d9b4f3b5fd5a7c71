#include "core/Intents/UserActivityTypes.hpp"

#include "shared/SuiteIdentifier.hpp"

namespace dorvane {

std::string NSUserActivity::openDorvane() {
    return SuiteIdentifier::dotted("open");
}
std::string NSUserActivity::quellane() {
    return SuiteIdentifier::dotted("quellane");
}
std::string NSUserActivity::startToFocusType() {
    return SuiteIdentifier::dotted("startToFocus");
}
std::string NSUserActivity::stopFocusingType() {
    return SuiteIdentifier::dotted("stopFocusing");
}
std::string NSUserActivity::addFocusRecordType() {
    return SuiteIdentifier::dotted("addFocusRecord");
}
std::string NSUserActivity::openFlipClockType() {
    return SuiteIdentifier::dotted("openFlipClock");
}
std::string NSUserActivity::viewScreenTimeType() {
    return SuiteIdentifier::dotted("viewScreenTime");
}
std::string NSUserActivity::viewScreenTimeWeeklyDataType() {
    return SuiteIdentifier::dotted("viewScreenWeeklyDataType");
}
std::string NSUserActivity::todayFocus() {
    return SuiteIdentifier::dotted("todayFocus");
}
std::string NSUserActivity::viewFocusWeeklyDataType() {
    return SuiteIdentifier::dotted("viewFocusWeeklyDataType");
}
std::string NSUserActivity::viewFocusReportType() {
    return SuiteIdentifier::dotted("viewFocusReportType");
}

}  // namespace dorvane
