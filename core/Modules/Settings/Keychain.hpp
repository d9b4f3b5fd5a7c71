#pragma once
// The framework's keychain items, kept under the product's service name (the
// suite identifier) with one accessibility class (after first unlock). Errors are
// never reported: a read that fails gives none, a failed write is dropped.
// Callable from any thread.
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/PropertyList.hpp"

namespace dorvane {

class Keychain {
public:
    class Key {
    public:
        enum Value { deviceId };

        constexpr Key(Value value) : value_(value) {}
        // Exactly "deviceId" (case-sensitive); none for any other text.
        static std::optional<Key> fromRawValue(std::string_view rawValue);
        const char* rawValue() const;
        constexpr Value value() const { return value_; }
        constexpr operator Value() const { return value_; }

    private:
        Value value_;
    };

    // The item as text (its bytes as UTF-8); none when there is none or the read fails.
    static std::optional<std::string> get(Key key);
    // Writes the item; none removes it.
    static void set(Key key, const std::optional<std::string>& value);
    static std::optional<platform::Data> getData(Key key);
    static void setData(Key key, const std::optional<platform::Data>& value);
};

}  // namespace dorvane
