#include "platform/foundation/DefaultsKey.hpp"

namespace platform::detail {

void throwStoredTypeMismatch(const char* expected) {
    throw DecodingError(DecodingError::Kind::typeMismatch, "", std::string("stored value is not ") + expected);
}

Data jsonBytes(const Json& json) { return dataFromString(json.dump()); }

Json jsonFromStored(const PropertyList& stored) {
    if (const Data* data = stored.dataValue()) {
        Json json = Json::parse(data->begin(), data->end(), nullptr, false);
        if (json.is_discarded())
            throw DecodingError(DecodingError::Kind::dataCorrupted, "", "stored bytes are not valid JSON");
        return json;
    }
    // A record written by hand through the defaults tool may arrive as JSON text or as
    // a property-list dictionary or array.
    if (const std::string* text = stored.stringValue()) return parseJSON(*text);
    if (stored.dictionaryValue() || stored.arrayValue()) return stored.toDisplayJSON();
    throwStoredTypeMismatch("JSON data");
}

}  // namespace platform::detail
