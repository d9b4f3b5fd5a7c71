#pragma once
// The appearance the user chose: follow the system, or always light or dark.
// Stored in the settings as its raw text.
#include <optional>
#include <string_view>

namespace dorvane {

class ColorTheme {
public:
    enum Value { system, light, dark };

    constexpr ColorTheme(Value value) : value_(value) {}
    // Exactly "system", "light" or "dark" (case-sensitive).
    static std::optional<ColorTheme> fromRawValue(std::string_view rawValue);
    const char* rawValue() const;
    constexpr Value value() const { return value_; }
    constexpr operator Value() const { return value_; }

private:
    Value value_;
};

}  // namespace dorvane
