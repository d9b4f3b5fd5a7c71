#include "core/Extensions/GregorianCalendar.hpp"

namespace dorvane {

platform::Calendar gregorianCalendar() {
    return platform::Calendar(platform::TimeZone::current(), platform::Locale::current());
}

}  // namespace dorvane
