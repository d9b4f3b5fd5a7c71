#pragma once
// A number object as intents carry it: an integer or a real, kept as given, so
// a count of seconds passes through to a user activity unchanged. Plain value.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "platform/foundation/PropertyList.hpp"

namespace platform {

class Number {
public:
    Number(std::int64_t value) : value_(value) {}       // NOLINT: a number is made from either kind
    Number(int value) : value_(std::int64_t{value}) {}  // NOLINT
    Number(double value) : value_(value) {}             // NOLINT

    bool isInteger() const { return std::holds_alternative<std::int64_t>(value_); }
    double doubleValue() const;
    // "123", "1500.9": integers without a point, reals as the shortest text that reads back.
    std::string description() const;
    // An integer or a real property-list value.
    PropertyList propertyList() const;
    // None unless the value is an integer or a real.
    static std::optional<Number> fromPropertyList(const PropertyList& value);
    // "1500" gives an integer, "1500.9", "-1e3", "nan", "inf" a real; none for other text.
    static std::optional<Number> parse(const std::string& text);

    bool operator==(const Number&) const = default;

private:
    std::variant<std::int64_t, double> value_;
};

}  // namespace platform
