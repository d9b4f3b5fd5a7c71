#include "platform/foundation/PropertyList.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/foundation/JsonText.hpp"

namespace platform {

using Json = nlohmann::ordered_json;

Data dataFromString(std::string_view text) { return Data(text.begin(), text.end()); }
std::string stringFromData(const Data& data) { return std::string(data.begin(), data.end()); }

std::optional<double> PropertyList::numberAsReal() const {
    if (auto v = std::get_if<double>(&storage_)) return *v;
    if (auto v = std::get_if<std::int64_t>(&storage_)) {
        double d = static_cast<double>(*v);
        // Exact only when the integer survives the round trip.
        if (d < 9223372036854775808.0 && static_cast<std::int64_t>(d) == *v) return d;
        return std::nullopt;
    }
    if (auto v = std::get_if<bool>(&storage_)) return *v ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<std::int64_t> PropertyList::numberAsInteger() const {
    if (auto v = std::get_if<std::int64_t>(&storage_)) return *v;
    if (auto v = std::get_if<double>(&storage_)) {
        if (std::isfinite(*v) && std::trunc(*v) == *v && *v >= -9223372036854775808.0 && *v < 9223372036854775808.0)
            return static_cast<std::int64_t>(*v);
        return std::nullopt;
    }
    if (auto v = std::get_if<bool>(&storage_)) return *v ? 1 : 0;
    return std::nullopt;
}

std::optional<bool> PropertyList::numberAsBool() const {
    if (auto v = std::get_if<bool>(&storage_)) return *v;
    if (auto v = std::get_if<std::int64_t>(&storage_)) {
        if (*v == 0 || *v == 1) return *v == 1;
        return std::nullopt;
    }
    if (auto v = std::get_if<double>(&storage_)) {
        if (*v == 0.0 || *v == 1.0) return *v == 1.0;
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// Tagged form: dates, data and dictionaries are wrapped so nothing is ambiguous.
// depth counts the JSON levels the tagged text reaches; a value too deep for any
// reader to take back is refused here rather than stored.
Json toTagged(const PropertyList& value, int depth = 0) {
    switch (value.type()) {
        case PropertyList::Type::null: return nullptr;
        case PropertyList::Type::boolean: return *value.boolValue();
        case PropertyList::Type::integer: return *value.integerValue();
        case PropertyList::Type::real: return *value.realValue();
        case PropertyList::Type::string: return *value.stringValue();
        case PropertyList::Type::date: return Json{{"$date", value.dateValue()->timeIntervalSinceReferenceDate()}};
        case PropertyList::Type::data: return Json{{"$data", base64Encode(*value.dataValue())}};
        case PropertyList::Type::array: {
            if (depth + 1 > kMaxJsonDepth) throw std::runtime_error("property list: value nested too deeply");
            Json array = Json::array();
            for (const auto& element : *value.arrayValue()) array.push_back(toTagged(element, depth + 1));
            return array;
        }
        case PropertyList::Type::dictionary: {
            if (depth + 2 > kMaxJsonDepth) throw std::runtime_error("property list: value nested too deeply");
            Json object = Json::object();
            for (const auto& [key, element] : *value.dictionaryValue()) object[key] = toTagged(element, depth + 2);
            return Json{{"$dict", std::move(object)}};
        }
    }
    return nullptr;
}

// A JSON object's members in the order they come (not necessarily sorted), ordered
// once: inserting them one by one into the sorted dictionary would move entries
// for each. A repeated key keeps its last value.
template <class Convert>
PlistDictionary dictionaryFrom(const Json& object, Convert convert) {
    PlistDictionary::container_type entries;
    entries.reserve(object.size());
    for (const auto& [key, element] : object.items()) entries.emplace_back(key, convert(element));
    return PlistDictionary::fromEntries(std::move(entries), PlistDictionary::Repeated::keepLast);
}

PropertyList fromTagged(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null: return {};
        case Json::value_t::boolean: return json.get<bool>();
        case Json::value_t::number_integer: return json.get<std::int64_t>();
        case Json::value_t::number_unsigned: {
            auto u = json.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                throw std::runtime_error("property list: integer out of range");
            return static_cast<std::int64_t>(u);
        }
        case Json::value_t::number_float: return json.get<double>();
        case Json::value_t::string: return json.get<std::string>();
        case Json::value_t::array: {
            PlistArray array;
            for (const auto& element : json) array.push_back(fromTagged(element));
            return array;
        }
        case Json::value_t::object: {
            if (json.size() == 1 && json.contains("$date") && json["$date"].is_number())
                return Date(json["$date"].get<double>());
            if (json.size() == 1 && json.contains("$data") && json["$data"].is_string()) {
                auto data = base64Decode(json["$data"].get<std::string>());
                if (!data) throw std::runtime_error("property list: bad base64 data");
                return *data;
            }
            if (json.size() == 1 && json.contains("$dict") && json["$dict"].is_object()) {
                return dictionaryFrom(json["$dict"], fromTagged);
            }
            throw std::runtime_error("property list: unknown tagged object");
        }
        default: throw std::runtime_error("property list: unsupported JSON value");
    }
}

}  // namespace

std::string PropertyList::serialize() const { return writeJsonText(toTagged(*this)); }

PropertyList PropertyList::deserialize(std::string_view text) {
    Json json;
    try {
        json = readJsonText(text);
    } catch (const JsonTextError& error) {
        throw std::runtime_error(std::string("property list: ") + error.what());
    }
    return fromTagged(json);
}

Json PropertyList::toDisplayJSON() const {
    switch (type()) {
        case Type::date: return dateValue()->timeIntervalSinceReferenceDate();
        case Type::data: {
            const Data& data = *dataValue();
            try {
                return readJsonText(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
            } catch (const JsonTextError&) {
                return base64Encode(data);
            }
        }
        case Type::array: {
            Json array = Json::array();
            for (const auto& element : *arrayValue()) array.push_back(element.toDisplayJSON());
            return array;
        }
        case Type::dictionary: {
            Json object = Json::object();
            for (const auto& [key, element] : *dictionaryValue()) object[key] = element.toDisplayJSON();
            return object;
        }
        default: return toTagged(*this);
    }
}

PropertyList PropertyList::fromJSON(const Json& json) {
    switch (json.type()) {
        case Json::value_t::array: {
            PlistArray array;
            for (const auto& element : json) array.push_back(fromJSON(element));
            return array;
        }
        case Json::value_t::object: {
            return dictionaryFrom(json, [](const Json& element) { return PropertyList::fromJSON(element); });
        }
        default: return fromTagged(json);
    }
}

static const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(const Data& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += kBase64[n & 63];
    }
    if (i + 1 == data.size()) {
        std::uint32_t n = data[i] << 16;
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == data.size()) {
        std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<Data> base64Decode(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    if (text.size() % 4 != 0) return std::nullopt;
    Data out;
    for (size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v[k] = 0;
                ++padding;
            } else {
                if (padding) return std::nullopt;
                v[k] = value(c);
                if (v[k] < 0) return std::nullopt;
            }
        }
        std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (padding < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
}

}  // namespace platform
