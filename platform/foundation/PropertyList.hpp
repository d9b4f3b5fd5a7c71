#pragma once
// The property-list value: what the preferences suite stores and what devices
// send each other. Integers and reals stay distinct. Plain value.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/FlatMap.hpp"

namespace platform {

using Data = std::vector<std::uint8_t>;
Data dataFromString(std::string_view text);
std::string stringFromData(const Data& data);

class PropertyList;
using PlistArray = std::vector<PropertyList>;
// Sorted by key, as written and read everywhere (the encoded bytes depend on it).
using PlistDictionary = FlatMap<std::string, PropertyList>;

class PropertyList {
public:
    enum class Type { null, boolean, integer, real, string, date, data, array, dictionary };

    PropertyList() = default;
    PropertyList(std::nullptr_t) {}
    PropertyList(bool value) : storage_(value) {}
    PropertyList(int value) : storage_(std::int64_t{value}) {}
    PropertyList(long value) : storage_(std::int64_t{value}) {}
    PropertyList(long long value) : storage_(static_cast<std::int64_t>(value)) {}
    PropertyList(double value) : storage_(value) {}
    PropertyList(const char* value) : storage_(std::string(value)) {}
    PropertyList(std::string value) : storage_(std::move(value)) {}
    PropertyList(Date value) : storage_(value) {}
    PropertyList(Data value) : storage_(std::move(value)) {}
    PropertyList(PlistArray value) : storage_(std::move(value)) {}
    PropertyList(PlistDictionary value) : storage_(std::move(value)) {}

    Type type() const { return static_cast<Type>(storage_.index()); }
    bool isNull() const { return type() == Type::null; }

    // Exact reads: a value of another type gives no value.
    std::optional<bool> boolValue() const { return exactly<bool>(); }
    std::optional<std::int64_t> integerValue() const { return exactly<std::int64_t>(); }
    std::optional<double> realValue() const { return exactly<double>(); }
    const std::string* stringValue() const { return std::get_if<std::string>(&storage_); }
    std::optional<Date> dateValue() const { return exactly<Date>(); }
    const Data* dataValue() const { return std::get_if<Data>(&storage_); }
    const PlistArray* arrayValue() const { return std::get_if<PlistArray>(&storage_); }
    const PlistDictionary* dictionaryValue() const { return std::get_if<PlistDictionary>(&storage_); }

    // Reads as the platform's generic number object converts: any boolean, integer or
    // real whose value converts to the wanted type exactly.
    std::optional<double> numberAsReal() const;
    std::optional<std::int64_t> numberAsInteger() const;
    std::optional<bool> numberAsBool() const;

    bool operator==(const PropertyList&) const = default;

    // A self-describing text form that keeps every type (used for nested values on disk).
    // Throws std::runtime_error for a value nested too deeply for deserialize to take
    // back, or holding text that is not UTF-8.
    std::string serialize() const;
    // Throws std::runtime_error for text that is not what serialize() writes, including
    // text nested past the JSON depth bound.
    static PropertyList deserialize(std::string_view text);

    // The value as people read it: dates as seconds since 2001, data holding JSON as
    // that JSON, other data as base64.
    nlohmann::ordered_json toDisplayJSON() const;
    // A JSON value as a property list: integers stay integers, reals reals.
    static PropertyList fromJSON(const nlohmann::ordered_json& json);

private:
    template <class T>
    std::optional<T> exactly() const {
        if (const T* value = std::get_if<T>(&storage_)) return *value;
        return std::nullopt;
    }

    std::variant<std::monostate, bool, std::int64_t, double, std::string, Date, Data, PlistArray, PlistDictionary>
        storage_;
};

std::string base64Encode(const Data& data);
std::optional<Data> base64Decode(std::string_view text);

}  // namespace platform
