#include "platform/intents/Number.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform {

double Number::doubleValue() const {
    if (auto integer = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*integer);
    return std::get<double>(value_);
}

std::string Number::description() const {
    if (auto integer = std::get_if<std::int64_t>(&value_)) return std::to_string(*integer);
    double real = std::get<double>(value_);
    if (std::isnan(real)) return "nan";
    if (std::isinf(real)) return real < 0 ? "-inf" : "inf";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, real);
    return std::string(buffer, result.ptr);
}

PropertyList Number::propertyList() const {
    if (auto integer = std::get_if<std::int64_t>(&value_)) return static_cast<long long>(*integer);
    return std::get<double>(value_);
}

std::optional<Number> Number::fromPropertyList(const PropertyList& value) {
    if (auto integer = value.integerValue()) return Number(*integer);
    if (auto real = value.realValue()) return Number(*real);
    return std::nullopt;
}

std::optional<Number> Number::parse(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::int64_t integer = 0;
    auto end = text.data() + text.size();
    auto parsed = std::from_chars(text.data(), end, integer);
    if (parsed.ec == std::errc() && parsed.ptr == end) return Number(integer);
    // strtod also reads "nan" and "inf": the caller decides what such a value means.
    char* stop = nullptr;
    double real = std::strtod(text.c_str(), &stop);
    if (stop != text.c_str() + text.size()) return std::nullopt;
    return Number(real);
}

}  // namespace platform
