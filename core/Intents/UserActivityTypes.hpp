#pragma once
// The activity types with which the intent handlers hand a request to the phone
// application: the suite identifier, a dot and a fixed suffix, published as
// static constants so the application can compare against them. Stateless; any
// thread.
#include <string>

namespace dorvane {

struct NSUserActivity {
    static std::string openDorvane();                   // ".open"
    static std::string quellane();                      // ".quellane"
    static std::string startToFocusType();              // ".startToFocus"
    static std::string stopFocusingType();              // ".stopFocusing"
    static std::string addFocusRecordType();            // ".addFocusRecord"
    static std::string openFlipClockType();             // ".openFlipClock"
    static std::string viewScreenTimeType();            // ".viewScreenTime"
    static std::string viewScreenTimeWeeklyDataType();  // ".viewScreenWeeklyDataType", without "Time"
    static std::string todayFocus();                    // ".todayFocus"
    static std::string viewFocusWeeklyDataType();       // ".viewFocusWeeklyDataType"
    static std::string viewFocusReportType();           // ".viewFocusReportType"
};

}  // namespace dorvane
