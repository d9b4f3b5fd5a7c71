#include "platform/foundation/DefaultsKey.hpp"

#include "platform/foundation/JsonText.hpp"

namespace platform::detail {

void throwStoredTypeMismatch(const char* expected) {
    throw DecodingError(DecodingError::Kind::typeMismatch, "", std::string("stored value is not ") + expected);
}

Data jsonBytes(const Json& json) {
    std::string text;
    text.reserve(512);
    appendJsonText(json, text);
    return dataFromString(text);
}

Json jsonFromStored(const PropertyList& stored) {
    if (const Data* data = stored.dataValue()) {
        try {
            return readJsonText(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
        } catch (const JsonTextError& error) {
            throw DecodingError(DecodingError::Kind::dataCorrupted, "",
                                std::string("stored bytes are not valid JSON: ") + error.what());
        }
    }
    // A record written by hand through the defaults tool may arrive as JSON text or as
    // a property-list dictionary or array.
    if (const std::string* text = stored.stringValue()) return parseJSON(*text);
    if (stored.dictionaryValue() || stored.arrayValue()) return stored.toDisplayJSON();
    throwStoredTypeMismatch("JSON data");
}

}  // namespace platform::detail
