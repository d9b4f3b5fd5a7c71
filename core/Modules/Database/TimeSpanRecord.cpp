#include "core/Modules/Database/TimeSpanRecord.hpp"

#include "core/Modules/Settings/Settings.hpp"

namespace dorvane::timespan {

using platform::Property;

std::vector<Property> properties(std::vector<Property> extra) {
    std::vector<Property> list = {
        Property::string("id").optional(),
        Property::string("deviceId").withDefault([] { return platform::PropertyValue(Settings::deviceId()); }),
        Property::date("start").optional().indexed(),
        Property::date("end").optional().indexed(),
    };
    for (auto& property : extra) list.push_back(std::move(property));
    list.push_back(Property::boolean("isDeleted"));
    return list;
}

}  // namespace dorvane::timespan
