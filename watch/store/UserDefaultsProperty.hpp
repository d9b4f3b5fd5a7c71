#pragma once
// Typed accessors over the watch's standard preferences: each is bound to one key
// and one declared default, reads the store every time (no cache) and never fails.
// `UserDefaultsRawValue<T>` names the types stored unchanged (with the watch's
// type rule, see PropertyValues.hpp); `UserDefaultsStorable` the records stored
// through their dictionary form, and arrays of them (bad elements dropped).
// Accessors hold no state beyond their fields; the watch uses them on the main
// thread only.
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/PropertyList.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "watch/store/PropertyValues.hpp"

namespace dorvane {

// The types written to the preferences as they stand.
template <class T>
struct UserDefaultsRawValue;

template <>
struct UserDefaultsRawValue<bool> {
    static std::optional<bool> read(const platform::PropertyList& v) { return watchvalues::readBool(v); }
    static platform::PropertyList write(bool v) { return v; }
};
template <>
struct UserDefaultsRawValue<std::int64_t> {
    static std::optional<std::int64_t> read(const platform::PropertyList& v) { return watchvalues::readInt(v); }
    static platform::PropertyList write(std::int64_t v) { return static_cast<long long>(v); }
};
template <>
struct UserDefaultsRawValue<double> {
    static std::optional<double> read(const platform::PropertyList& v) { return watchvalues::readDouble(v); }
    static platform::PropertyList write(double v) { return v; }
};
template <>
struct UserDefaultsRawValue<std::string> {
    static std::optional<std::string> read(const platform::PropertyList& v) { return watchvalues::readString(v); }
    static platform::PropertyList write(const std::string& v) { return v; }
};
template <>
struct UserDefaultsRawValue<platform::Date> {
    static std::optional<platform::Date> read(const platform::PropertyList& v) { return watchvalues::readDate(v); }
    static platform::PropertyList write(platform::Date v) { return v; }
};
template <>
struct UserDefaultsRawValue<platform::Data> {
    static std::optional<platform::Data> read(const platform::PropertyList& v) { return watchvalues::readData(v); }
    static platform::PropertyList write(const platform::Data& v) { return v; }
};
template <>
struct UserDefaultsRawValue<platform::PlistDictionary> {
    static std::optional<platform::PlistDictionary> read(const platform::PropertyList& v) {
        if (auto* d = v.dictionaryValue()) return *d;
        return std::nullopt;
    }
    static platform::PropertyList write(const platform::PlistDictionary& v) { return v; }
};

// A record stored through its dictionary form: `rawValue()` and the failable
// `fromRawValue` (no record for a dictionary it rejects).
template <class V>
concept UserDefaultsStorable = requires(const V& value, const platform::PlistDictionary& raw) {
    { value.rawValue() } -> std::same_as<platform::PlistDictionary>;
    { V::fromRawValue(raw) } -> std::same_as<std::optional<V>>;
};

// How a storable value (a record, or an array of records) goes to and from the store.
template <class V>
struct StorableForm;

template <UserDefaultsStorable V>
struct StorableForm<V> {
    static std::optional<V> decode(const platform::PropertyList& stored) {
        auto* dictionary = stored.dictionaryValue();
        if (!dictionary) return std::nullopt;
        return V::fromRawValue(*dictionary);
    }
    static platform::PropertyList encode(const V& value) { return value.rawValue(); }
};

// An array of records: the array of their dictionaries. Decoding keeps the elements
// that decode, in order, and drops the others; it fails only when the stored value
// is not an array of dictionaries.
template <UserDefaultsStorable V>
struct StorableForm<std::vector<V>> {
    static std::optional<std::vector<V>> decode(const platform::PropertyList& stored) {
        auto* array = stored.arrayValue();
        if (!array) return std::nullopt;
        for (const auto& element : *array) {
            if (!element.dictionaryValue()) return std::nullopt;
        }
        std::vector<V> values;
        values.reserve(array->size());
        for (const auto& element : *array) {
            if (auto value = V::fromRawValue(*element.dictionaryValue())) values.push_back(std::move(*value));
        }
        return values;
    }
    static platform::PropertyList encode(const std::vector<V>& values) {
        platform::PlistArray array;
        array.reserve(values.size());
        for (const auto& value : values) array.emplace_back(value.rawValue());
        return array;
    }
};

namespace detail {
class UserDefaultsAccessorBase {
public:
    UserDefaultsAccessorBase(std::string key, std::shared_ptr<platform::UserDefaults> userDefaults)
        : key_(std::move(key)), userDefaults_(std::move(userDefaults)) {}
    const std::string& key() const { return key_; }
    const std::shared_ptr<platform::UserDefaults>& userDefaults() const { return userDefaults_; }

protected:
    std::optional<platform::PropertyList> stored() const {
        return userDefaults_ ? userDefaults_->object(key_) : std::nullopt;
    }
    // Whether the value was written (the write is logged when it was not).
    bool store(const platform::PropertyList& value) const { return userDefaults_ && userDefaults_->set(key_, value); }
    bool remove() const { return userDefaults_ && userDefaults_->removeObject(key_); }

private:
    std::string key_;
    std::shared_ptr<platform::UserDefaults> userDefaults_;
};
}  // namespace detail

// A raw value; a missing or mistyped value reads as the default, and so does one
// outside the property's range when it has one (a damaged store's goal, say).
template <class T>
class UserDefaultsProperty : public detail::UserDefaultsAccessorBase {
public:
    using Range = bool (*)(T);
    UserDefaultsProperty(std::string key, T defaultValue, std::shared_ptr<platform::UserDefaults> userDefaults,
                         Range range = nullptr)
        : UserDefaultsAccessorBase(std::move(key), std::move(userDefaults)),
          defaultValue_(std::move(defaultValue)),
          range_(range) {}
    const T& defaultValue() const { return defaultValue_; }
    // Whether a value lies within the property's range (any value does without one).
    bool inRange(const T& value) const { return !range_ || range_(value); }
    T wrappedValue() const {
        if (auto object = stored()) {
            if (auto value = UserDefaultsRawValue<T>::read(*object); value && inRange(*value)) return *value;
        }
        return defaultValue_;
    }
    bool setWrappedValue(const T& value) const { return store(UserDefaultsRawValue<T>::write(value)); }
    bool modify(const std::function<void(T&)>& change) const {
        T value = wrappedValue();
        change(value);
        return setWrappedValue(value);
    }

private:
    T defaultValue_;
    Range range_;
};

// A raw value where absence is a value: a missing key reads absent whatever the
// default; a mistyped value reads as the default; writing absent removes the key.
template <class T>
class UserDefaultsOptionalProperty : public detail::UserDefaultsAccessorBase {
public:
    UserDefaultsOptionalProperty(std::string key, std::optional<T> defaultValue,
                                 std::shared_ptr<platform::UserDefaults> userDefaults)
        : UserDefaultsAccessorBase(std::move(key), std::move(userDefaults)), defaultValue_(std::move(defaultValue)) {}
    const std::optional<T>& defaultValue() const { return defaultValue_; }
    std::optional<T> wrappedValue() const {
        auto object = stored();
        if (!object) return std::nullopt;
        if (auto value = UserDefaultsRawValue<T>::read(*object)) return value;
        return defaultValue_;
    }
    bool setWrappedValue(const std::optional<T>& value) const {
        return value ? store(UserDefaultsRawValue<T>::write(*value)) : remove();
    }

private:
    std::optional<T> defaultValue_;
};

// A storable value through its raw form; anything that does not decode reads as the default.
template <class V>
class UserDefaultsCustomProperty : public detail::UserDefaultsAccessorBase {
public:
    UserDefaultsCustomProperty(std::string key, V defaultValue, std::shared_ptr<platform::UserDefaults> userDefaults)
        : UserDefaultsAccessorBase(std::move(key), std::move(userDefaults)), defaultValue_(std::move(defaultValue)) {}
    const V& defaultValue() const { return defaultValue_; }
    V wrappedValue() const {
        if (auto object = stored()) {
            if (auto value = StorableForm<V>::decode(*object)) return std::move(*value);
        }
        return defaultValue_;
    }
    bool setWrappedValue(const V& value) const { return store(StorableForm<V>::encode(value)); }
    bool modify(const std::function<void(V&)>& change) const {
        V value = wrappedValue();
        change(value);
        return setWrappedValue(value);
    }

private:
    V defaultValue_;
};

// As the custom accessor with absence as a value: a missing key, like anything that
// does not decode, reads as the declared default; writing absent removes the key.
template <class V>
class UserDefaultsOptionalCustomProperty : public detail::UserDefaultsAccessorBase {
public:
    UserDefaultsOptionalCustomProperty(std::string key, std::optional<V> defaultValue,
                                       std::shared_ptr<platform::UserDefaults> userDefaults)
        : UserDefaultsAccessorBase(std::move(key), std::move(userDefaults)), defaultValue_(std::move(defaultValue)) {}
    const std::optional<V>& defaultValue() const { return defaultValue_; }
    std::optional<V> wrappedValue() const {
        if (auto object = stored()) {
            if (auto value = StorableForm<V>::decode(*object)) return value;
        }
        return defaultValue_;
    }
    bool setWrappedValue(const std::optional<V>& value) const {
        return value ? store(StorableForm<V>::encode(*value)) : remove();
    }

private:
    std::optional<V> defaultValue_;
};

}  // namespace dorvane
