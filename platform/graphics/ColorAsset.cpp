/*
 * Finds a named colour in a bundle's asset catalogue. It builds the colour set's Contents.json
 * path and hands colorSet to a process-wide DecodedFileCache as the decoder for that file.
 * colorSet parses the JSON without exceptions, converts each entry's components through component,
 * and sorts the entries by their luminosity appearance. It keeps the first usable entry of each
 * kind and combines them into a DynamicColor.
 */
#include "platform/graphics/ColorAsset.hpp"

#include <charconv>

#include <nlohmann/json.hpp>

#include "platform/graphics/DecodedFileCache.hpp"

namespace platform {
namespace {

using nlohmann::json;

// Keeps the name to one path segment: no separator, no "." or "..", no NUL.
bool isSafeName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// A component as the catalogue writes it; none when unreadable.
std::optional<double> component(const json& value) {
    if (value.is_number()) {
        double number = value.get<double>();
        // JSON numbers above 1 are bytes. Example: 79 → 79/255 ≈ 0.31, while 1 stays 1.0.
        return number > 1 ? number / 255 : number;
    }
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (text.starts_with("0x") || text.starts_with("0X")) {
        unsigned byte = 0;
        auto result = std::from_chars(begin + 2, end, byte, 16);
        // Rejects a bare "0x", trailing text and values over 255. Example: "0x31" → 49/255 ≈ 0.19.
        if (result.ec != std::errc() || result.ptr != end || byte > 255 || text.size() == 2) return std::nullopt;
        return byte / 255.0;
    }
    double number = 0;
    auto result = std::from_chars(begin, end, number);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    // Text with a dot is always a fraction. Example: "79" → 79/255, "1" stays 1, and "255.0" stays
    // 255 until Color::rgb clamps it to 1.
    if (text.find('.') == std::string::npos && number > 1) return number / 255;  // a decimal byte
    return number;
}

std::optional<Color> colorOf(const json& entry) {
    if (!entry.is_object() || !entry.contains("color")) return std::nullopt;
    const json& color = entry["color"];
    if (!color.is_object() || !color.contains("components") || !color["components"].is_object()) return std::nullopt;
    const json& parts = color["components"];
    auto read = [&parts](const char* key) -> std::optional<double> {
        if (!parts.contains(key)) return std::nullopt;
        return component(parts[key]);
    };
    // A missing alpha means 1, but an alpha that is present and unreadable discards the whole
    // entry.
    std::optional<double> alpha = parts.contains("alpha") ? read("alpha") : std::optional<double>(1.0);
    if (!alpha) return std::nullopt;
    // When "white" reads, it wins over red, green and blue.
    if (auto white = read("white")) return Color::white(*white, *alpha);
    auto red = read("red");
    auto green = read("green");
    auto blue = read("blue");
    if (!red || !green || !blue) return std::nullopt;
    return Color::rgb(*red, *green, *blue, *alpha);
}

// "light", "dark", or none for an entry without a luminosity appearance.
std::optional<std::string> luminosityOf(const json& entry) {
    if (!entry.contains("appearances") || !entry["appearances"].is_array()) return std::nullopt;
    for (const json& appearance : entry["appearances"]) {
        if (appearance.is_object() && appearance.value("appearance", "") == "luminosity")
            return appearance.value("value", "");
    }
    return std::nullopt;
}

std::optional<DynamicColor> colorSet(const std::vector<std::uint8_t>& bytes) {
    // Parsing with exceptions off gives a discarded value for malformed JSON rather than a throw.
    json contents = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (contents.is_discarded() || !contents.is_object() || !contents.contains("colors") ||
        !contents["colors"].is_array())
        return std::nullopt;

    std::optional<Color> any, light, dark;
    for (const json& entry : contents["colors"]) {
        auto color = colorOf(entry);
        if (!color) continue;
        auto luminosity = luminosityOf(entry);
        if (!luminosity) {
            if (!any) any = color;
        } else if (*luminosity == "dark") {
            if (!dark) dark = color;
        } else if (*luminosity == "light") {
            if (!light) light = color;
        }
    }
    // Light wins over an unmarked entry. With only a dark entry, it serves as both variants.
    // Example: [unmarked A, dark B] → (A, B); [dark B] → (B, B).
    std::optional<Color> base = light ? light : any;
    if (!base) base = dark;
    if (!base) return std::nullopt;
    return DynamicColor(*base, dark.value_or(*base));
}

}  // namespace

std::optional<DynamicColor> ColorAsset::named(std::string_view name, const Bundle& bundle) {
    // A bundle without a resource path has no catalogue to read.
    if (bundle.resourcePath().empty() || !isSafeName(name)) return std::nullopt;
    const auto path = bundle.resourcePath() / "Assets.xcassets" / (std::string(name) + ".colorset") / "Contents.json";
    // Never destroyed: a colour may be asked for while statics go at exit.
    static auto* decoded = new DecodedFileCache<DynamicColor>(1024);
    return decoded->get(path, 0, colorSet);
}

}  // namespace platform
