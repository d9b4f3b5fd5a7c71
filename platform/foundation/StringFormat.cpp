#include "platform/foundation/StringFormat.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace platform {
namespace {

// Beyond this a width or precision is a corrupt translation, not a layout wish.
constexpr int maximumFieldSize = 1024;

struct Specifier {
    std::size_t position = 0;  // 1-based; 0 takes the next argument
    std::string flags;
    std::optional<int> width;
    std::optional<int> precision;
    char conversion = 0;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads decimal digits at format[index]; no value when there are none or too many.
std::optional<int> readNumber(std::string_view format, std::size_t& index, int limit) {
    std::size_t start = index;
    long value = 0;
    while (index < format.size() && isDigit(format[index])) {
        value = value * 10 + (format[index] - '0');
        if (value > limit) return std::nullopt;
        ++index;
    }
    if (index == start) return std::nullopt;
    return static_cast<int>(value);
}

// Parses the specifier starting after the '%' at format[index]; on success index
// points at the conversion character. No value when the text is not a specifier.
std::optional<Specifier> parseSpecifier(std::string_view format, std::size_t& index) {
    Specifier spec;
    if (index < format.size() && isDigit(format[index]) && format[index] != '0') {
        std::size_t probe = index;
        auto number = readNumber(format, probe, 1 << 20);
        if (number && probe < format.size() && format[probe] == '$') {
            spec.position = static_cast<std::size_t>(*number);
            index = probe + 1;
        }
    }
    while (index < format.size() && std::string_view("-+ #0").find(format[index]) != std::string_view::npos)
        spec.flags.push_back(format[index++]);
    if (index < format.size() && isDigit(format[index])) {
        spec.width = readNumber(format, index, maximumFieldSize);
        if (!spec.width) return std::nullopt;
    }
    if (index < format.size() && format[index] == '.') {
        ++index;
        spec.precision = 0;
        if (index < format.size() && isDigit(format[index])) {
            spec.precision = readNumber(format, index, maximumFieldSize);
            if (!spec.precision) return std::nullopt;
        }
    }
    while (index < format.size() && std::string_view("hlqLzjt").find(format[index]) != std::string_view::npos) ++index;
    if (index >= format.size()) return std::nullopt;
    spec.conversion = format[index];
    return spec;
}

bool isIntegerConversion(char c) {
    return std::string_view("diuxXo").find(c) != std::string_view::npos;
}
bool isRealConversion(char c) {
    return std::string_view("fFeEgGaA").find(c) != std::string_view::npos;
}

// A printf format rebuilt from validated parts only; flags the conversion does not
// define are dropped so that snprintf never sees an undefined combination.
std::string cFormat(const Specifier& spec, const char* length) {
    std::string format = "%";
    for (char flag : spec.flags) {
        bool alternate = flag == '#';
        if (alternate && (spec.conversion == 'd' || spec.conversion == 'i' || spec.conversion == 'u')) continue;
        format.push_back(flag);
    }
    if (spec.width) format += std::to_string(*spec.width);
    if (spec.precision) {
        format += '.';  // appended piecewise: "." + string trips a false GCC 12 -Wrestrict at -O3
        format += std::to_string(*spec.precision);
    }
    format += length;
    format.push_back(spec.conversion);
    return format;
}

template <typename T>
std::string printValue(const std::string& format, T value) {
    int size = std::snprintf(nullptr, 0, format.c_str(), value);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, format.c_str(), value);
    return text;
}

std::optional<std::int64_t> asInteger(const FormatArgument& argument) {
    if (auto integer = std::get_if<std::int64_t>(&argument)) return *integer;
    if (auto real = std::get_if<double>(&argument)) {
        // Truncation, and only where the result exists: [-2^63, 2^63).
        double truncated = std::trunc(*real);
        if (std::isfinite(truncated) && truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0)
            return static_cast<std::int64_t>(truncated);
    }
    return std::nullopt;
}

std::optional<double> asReal(const FormatArgument& argument) {
    if (auto real = std::get_if<double>(&argument)) return *real;
    if (auto integer = std::get_if<std::int64_t>(&argument)) return static_cast<double>(*integer);
    return std::nullopt;
}

std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char byte : text)
        if ((byte & 0xC0) != 0x80) ++count;
    return count;
}

// The first `limit` code points of text.
std::string_view prefixOfCodePoints(std::string_view text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == limit) return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

std::string padded(std::string text, const Specifier& spec) {
    std::size_t length = codePointCount(text);
    if (!spec.width || length >= static_cast<std::size_t>(*spec.width)) return text;
    std::string padding(static_cast<std::size_t>(*spec.width) - length, ' ');
    bool leftAligned = spec.flags.find('-') != std::string::npos;
    return leftAligned ? text + padding : padding + text;
}

std::optional<std::string> render(const Specifier& spec, const FormatArgument& argument) {
    char c = spec.conversion;
    if (c == '@') {
        if (auto integer = std::get_if<std::int64_t>(&argument)) return padded(std::to_string(*integer), spec);
        if (auto real = std::get_if<double>(&argument)) return padded(describeNumber(*real), spec);
        return padded(std::get<std::string>(argument), spec);
    }
    if (c == 's') {
        auto text = std::get_if<std::string>(&argument);
        if (!text) return std::nullopt;
        std::string_view shown = *text;
        if (spec.precision) shown = prefixOfCodePoints(shown, static_cast<std::size_t>(*spec.precision));
        return padded(std::string(shown), spec);
    }
    if (isIntegerConversion(c)) {
        auto value = asInteger(argument);
        if (!value) return std::nullopt;
        if (c == 'd' || c == 'i') return printValue(cFormat(spec, "ll"), static_cast<long long>(*value));
        return printValue(cFormat(spec, "ll"), static_cast<unsigned long long>(*value));
    }
    if (isRealConversion(c)) {
        auto value = asReal(argument);
        if (!value) return std::nullopt;
        return printValue(cFormat(spec, ""), *value);
    }
    return std::nullopt;
}

bool isKnownConversion(char c) {
    return c == '@' || c == 's' || isIntegerConversion(c) || isRealConversion(c);
}

}  // namespace

std::string formatChecked(std::string_view format, const std::vector<FormatArgument>& args) {
    std::string result;
    result.reserve(format.size());
    std::size_t nextArgument = 0;
    std::size_t index = 0;
    while (index < format.size()) {
        std::size_t percent = format.find('%', index);
        if (percent == std::string_view::npos) {
            result.append(format.substr(index));
            break;
        }
        result.append(format.substr(index, percent - index));
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            result.push_back('%');
            index = percent + 2;
            continue;
        }
        std::size_t cursor = percent + 1;
        auto spec = parseSpecifier(format, cursor);
        if (!spec) {
            // Not a specifier: the '%' stands as text and the rest reads on as text.
            result.push_back('%');
            index = percent + 1;
            continue;
        }
        std::string_view original = format.substr(percent, cursor - percent + 1);
        index = cursor + 1;
        if (!isKnownConversion(spec->conversion)) {
            result.append(original);
            continue;
        }
        std::size_t argumentIndex = spec->position > 0 ? spec->position - 1 : nextArgument++;
        std::optional<std::string> text;
        if (argumentIndex < args.size()) text = render(*spec, args[argumentIndex]);
        result.append(text ? std::string_view(*text) : original);
    }
    return result;
}

std::string describeNumber(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    for (int digits = 15; digits <= 17; ++digits) {
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
        if (error != std::errc()) break;
        double readBack = 0;
        std::from_chars(buffer, end, readBack);
        if (readBack == value || digits == 17) return std::string(buffer, end);
    }
    return std::to_string(value);
}

}  // namespace platform
