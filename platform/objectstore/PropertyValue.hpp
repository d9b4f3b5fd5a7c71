#pragma once
// One value of a stored property, or of a predicate argument: absent, a boolean,
// a 64-bit integer, a double, a text, a date, bytes, or a list of integers or of
// texts. Plain value, safe to copy between threads.
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/PropertyList.hpp"

namespace platform {

class PropertyValue {
public:
    enum class Kind { null, boolean, integer, real, string, date, data, integerList, stringList };

    PropertyValue() = default;
    PropertyValue(std::nullopt_t) {}
    PropertyValue(bool value) : storage_(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) PropertyValue(T value)
        : storage_(static_cast<std::int64_t>(value)) {}
    PropertyValue(double value) : storage_(value) {}
    PropertyValue(const char* value) : storage_(std::string(value)) {}
    PropertyValue(std::string_view value) : storage_(std::string(value)) {}
    PropertyValue(std::string value) : storage_(std::move(value)) {}
    PropertyValue(Date value) : storage_(value) {}
    PropertyValue(Data value) : storage_(std::move(value)) {}
    PropertyValue(std::vector<std::int64_t> value) : storage_(std::move(value)) {}
    PropertyValue(std::vector<std::string> value) : storage_(std::move(value)) {}
    template <class T>
    PropertyValue(std::optional<T> value) : storage_(value ? PropertyValue(std::move(*value)).storage_ : Storage()) {}

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::null; }

    // The value when it holds exactly T, else nullptr.
    template <class T>
    const T* getIf() const {
        return std::get_if<T>(&storage_);
    }

    bool operator==(const PropertyValue&) const = default;

    // For messages and tests: "null", "true", "42", "1.5", "\"text\"", a date's
    // description, "<3 bytes>", "[1, 2]", "[\"a\", \"b\"]".
    std::string description() const;
    static const char* kindName(Kind kind);

private:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Date, Data,
                                 std::vector<std::int64_t>, std::vector<std::string>>;
    Storage storage_;
};

}  // namespace platform
