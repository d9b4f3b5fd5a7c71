#pragma once
// The checked printf-style formatter that translated format strings are applied
// with. A translation may carry a wrong or missing specifier; that must show as
// text, never as undefined behaviour. Pure functions, callable from any thread.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// One argument: an integer, a real or a text. Any integral or floating type converts.
struct FormatArgument : std::variant<std::int64_t, double, std::string> {
    using Base = std::variant<std::int64_t, double, std::string>;

    template <std::integral T>
    FormatArgument(T value) : Base(static_cast<std::int64_t>(value)) {}
    template <std::floating_point T>
    FormatArgument(T value) : Base(static_cast<double>(value)) {}
    FormatArgument(std::string value) : Base(std::move(value)) {}
    FormatArgument(std::string_view value) : Base(std::string(value)) {}
    FormatArgument(const char* value) : Base(std::string(value ? value : "(null)")) {}
};

// Applies format to args. Understood: %@ (any argument as text), %d %i %u %x %X %o
// (integers; a real is truncated), %f %F %e %E %g %G %a %A (reals; an integer
// converts), %s (text), %%, with flags "-+ #0", width, precision, length modifiers
// (ignored: arguments are 64-bit) and positions ("%2$@"). A specifier without an
// argument, with an argument it cannot take, or that it does not understand is
// copied as it stands. Extra arguments are ignored.
std::string formatChecked(std::string_view format, const std::vector<FormatArgument>& args);

// A real as the platform describes a number: the shortest of 15 to 17 significant
// digits that reads back exactly ("1.5", "2", "0.1", "1e+20").
std::string describeNumber(double value);

}  // namespace platform
