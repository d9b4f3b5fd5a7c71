#include "platform/objectstore/PropertyValue.hpp"

#include <nlohmann/json.hpp>

namespace platform {

std::string PropertyValue::description() const {
    switch (kind()) {
        case Kind::null:
            return "null";
        case Kind::boolean:
            return *getIf<bool>() ? "true" : "false";
        case Kind::integer:
            return std::to_string(*getIf<std::int64_t>());
        case Kind::real:
            return nlohmann::json(*getIf<double>()).dump();
        case Kind::string:
            return nlohmann::json(*getIf<std::string>()).dump();
        case Kind::date:
            return getIf<Date>()->description();
        case Kind::data:
            return std::string("<").append(std::to_string(getIf<Data>()->size())).append(" bytes>");
        case Kind::integerList:
            return nlohmann::json(*getIf<std::vector<std::int64_t>>()).dump();
        case Kind::stringList:
            return nlohmann::json(*getIf<std::vector<std::string>>()).dump();
    }
    return "?";
}

const char* PropertyValue::kindName(Kind kind) {
    switch (kind) {
        case Kind::null:
            return "null";
        case Kind::boolean:
            return "boolean";
        case Kind::integer:
            return "integer";
        case Kind::real:
            return "double";
        case Kind::string:
            return "string";
        case Kind::date:
            return "date";
        case Kind::data:
            return "data";
        case Kind::integerList:
            return "list of integers";
        case Kind::stringList:
            return "list of strings";
    }
    return "?";
}

}  // namespace platform
