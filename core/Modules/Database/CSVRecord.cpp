#include "core/Modules/Database/CSVRecord.hpp"

#include <charconv>
#include <cmath>

namespace dorvane::csv {

namespace {

bool breaksRow(std::string_view value) {
    return value.find_first_of(",\"\r\n") != std::string_view::npos;
}

}  // namespace

std::string quoted(std::string_view value) {
    std::string field = "\"";
    for (char c : value) {
        if (c == '"') field += '"';
        field += c;
    }
    field += '"';
    return field;
}

std::string bare(std::string_view value) {
    return breaksRow(value) ? quoted(value) : std::string(value);
}

std::string quotedDate(platform::Date date) {
    std::string quoted = "\"";  // built piecewise: "\"" + string trips a false GCC 12 -Wrestrict at -O3
    quoted += date.description();
    quoted += '"';
    return quoted;
}

std::string flag(bool value) {
    return value ? "true" : "false";
}

std::string number(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const double magnitude = std::fabs(value);
    const bool decimal = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 9007199254740992.0);
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      decimal ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (decimal && text.find('.') == std::string::npos) text += ".0";
    return text;
}

}  // namespace dorvane::csv
