#pragma once
// The typed key layer over a preferences suite: a key string, a value type, a
// default and a suite. A read decodes the stored value, or gives the default when
// nothing is stored or the stored value does not decode (which is logged). A write
// replaces the whole stored value. Key objects are immutable and thread-safe.
//
// Scalars, dates and data are stored as native property-list values; records
// (anything KeyedCodable) and arrays of records as their JSON bytes; an absent
// optional removes the key.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/foundation/KeyedCoding.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/PropertyList.hpp"
#include "platform/foundation/UserDefaults.hpp"

namespace platform {

// How a value type is turned into a stored property list and back. deserialize
// throws DecodingError when the stored value is not of the type.
template <class T>
struct DefaultsBridge;

namespace detail {
[[noreturn]] void throwStoredTypeMismatch(const char* expected);
Data jsonBytes(const Json& json);
Json jsonFromStored(const PropertyList& stored);
}  // namespace detail

template <>
struct DefaultsBridge<bool> {
    static PropertyList serialize(bool value) { return value; }
    static bool deserialize(const PropertyList& stored) {
        if (auto v = stored.numberAsBool()) return *v;
        detail::throwStoredTypeMismatch("a Boolean");
    }
};
template <>
struct DefaultsBridge<std::int64_t> {
    static PropertyList serialize(std::int64_t value) { return static_cast<long long>(value); }
    static std::int64_t deserialize(const PropertyList& stored) {
        if (stored.type() != PropertyList::Type::boolean)
            if (auto v = stored.numberAsInteger()) return *v;
        detail::throwStoredTypeMismatch("an integer");
    }
};
template <>
struct DefaultsBridge<double> {
    static PropertyList serialize(double value) { return value; }
    static double deserialize(const PropertyList& stored) {
        if (stored.type() != PropertyList::Type::boolean)
            if (auto v = stored.numberAsReal()) return *v;
        detail::throwStoredTypeMismatch("a number");
    }
};
template <>
struct DefaultsBridge<std::string> {
    static PropertyList serialize(const std::string& value) { return value; }
    static std::string deserialize(const PropertyList& stored) {
        if (auto v = stored.stringValue()) return *v;
        detail::throwStoredTypeMismatch("a string");
    }
};
template <>
struct DefaultsBridge<Date> {
    static PropertyList serialize(Date value) { return value; }
    static Date deserialize(const PropertyList& stored) {
        if (auto v = stored.dateValue()) return *v;
        detail::throwStoredTypeMismatch("a date");
    }
};
template <>
struct DefaultsBridge<Data> {
    static PropertyList serialize(const Data& value) { return value; }
    static Data deserialize(const PropertyList& stored) {
        if (auto v = stored.dataValue()) return *v;
        detail::throwStoredTypeMismatch("data");
    }
};

template <class T>
concept NativeDefaultsValue = std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t> ||
                              std::is_same_v<T, double> || std::is_same_v<T, std::string> || std::is_same_v<T, Date>;

// Records: their keyed JSON as bytes.
template <KeyedCodable T>
struct DefaultsBridge<T> {
    static PropertyList serialize(const T& value) { return detail::jsonBytes(encodeToJSON(value)); }
    static T deserialize(const PropertyList& stored) { return decodeFromJSON<T>(detail::jsonFromStored(stored)); }
};
// Arrays of records: one JSON array as bytes.
template <KeyedCodable T>
struct DefaultsBridge<std::vector<T>> {
    static PropertyList serialize(const std::vector<T>& value) { return detail::jsonBytes(encodeToJSON(value)); }
    static std::vector<T> deserialize(const PropertyList& stored) {
        return decodeFromJSON<std::vector<T>>(detail::jsonFromStored(stored));
    }
};
// Tables of records keyed by text: one JSON object as bytes.
template <KeyedCodable T>
struct DefaultsBridge<std::map<std::string, T>> {
    static PropertyList serialize(const std::map<std::string, T>& value) {
        return detail::jsonBytes(encodeToJSON(value));
    }
    static std::map<std::string, T> deserialize(const PropertyList& stored) {
        return decodeFromJSON<std::map<std::string, T>>(detail::jsonFromStored(stored));
    }
};
// Arrays of scalars: a property-list array.
template <NativeDefaultsValue T>
struct DefaultsBridge<std::vector<T>> {
    static PropertyList serialize(const std::vector<T>& value) {
        PlistArray array;
        for (const auto& element : value) array.push_back(DefaultsBridge<T>::serialize(element));
        return array;
    }
    static std::vector<T> deserialize(const PropertyList& stored) {
        const PlistArray* array = stored.arrayValue();
        if (!array) detail::throwStoredTypeMismatch("an array");
        std::vector<T> values;
        for (const auto& element : *array) values.push_back(DefaultsBridge<T>::deserialize(element));
        return values;
    }
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
class DefaultsKey {
public:
    DefaultsKey(std::string name, T defaultValue, std::shared_ptr<UserDefaults> suite)
        : name_(std::move(name)), default_(std::move(defaultValue)), suite_(std::move(suite)) {}

    const std::string& name() const { return name_; }
    const T& defaultValue() const { return default_; }
    const std::shared_ptr<UserDefaults>& suite() const { return suite_; }

    T get() const {
        auto stored = suite_->object(name_);
        if (!stored) return default_;
        try {
            if constexpr (IsOptional<T>::value) {
                return DefaultsBridge<typename T::value_type>::deserialize(*stored);
            } else {
                return DefaultsBridge<T>::deserialize(*stored);
            }
        } catch (const std::exception& error) {
            SystemLog::write(LogLevel::warning,
                             "defaults key " + name_ + ": stored value does not decode, using the default: " +
                                 error.what());
            return default_;
        }
    }

    // Writes never report to the caller: a value that cannot be encoded (a number
    // JSON cannot spell) is logged and leaves the stored value as it was; a failed
    // write is logged by the suite.
    void set(const T& value) const {
        try {
            if constexpr (IsOptional<T>::value) {
                if (!value) {
                    suite_->removeObject(name_);
                    return;
                }
                write(DefaultsBridge<typename T::value_type>::serialize(*value));
            } else {
                write(DefaultsBridge<T>::serialize(value));
            }
        } catch (const std::exception& error) {
            SystemLog::write(LogLevel::error, "defaults key " + name_ + ": value not written: " + error.what());
        }
    }

    // Reads the stored value, lets f change it and writes the whole value back.
    template <class F>
    void modify(F&& f) const {
        T value = get();
        f(value);
        set(value);
    }

    void reset() const { suite_->removeObject(name_); }

private:
    void write(const PropertyList& value) const { suite_->set(name_, value); }

    std::string name_;
    T default_;
    std::shared_ptr<UserDefaults> suite_;
};

}  // namespace platform
