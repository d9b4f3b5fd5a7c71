#pragma once
// JSON text in and out for everything the platform decodes and stores: stored
// records, the tagged text of nested suite values, values typed into the
// defaults tool, health sample metadata.
//
// The reader takes the same texts as nlohmann's strict parser and gives the same
// values (non-negative integers unsigned, negative ones signed, too-large
// integers as reals, a repeated key keeps its first place and its last value,
// strings checked as UTF-8), but refuses nesting deeper than a bound, so that no
// text can exhaust the stack of the code that walks the value afterwards, and it
// reads a pointer range directly instead of a character at a time through an
// adapter. The writer writes exactly the bytes Json::dump() writes.
// Free functions over plain values; thread-safe.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Arrays and objects nested deeper than this are refused. Records nest a few
// levels; the tagged text of a nested suite value takes two levels per dictionary.
inline constexpr int kMaxJsonDepth = 512;

class JsonTextError : public std::runtime_error {
public:
    JsonTextError(const std::string& message, std::size_t offset, bool tooDeep = false);
    // Byte offset in the text where reading stopped.
    std::size_t offset() const { return offset_; }
    // The text was refused for its nesting alone.
    bool tooDeep() const { return tooDeep_; }

private:
    std::size_t offset_;
    bool tooDeep_;
};

// Throws JsonTextError when text is not one JSON value (surrounding whitespace and a
// leading UTF-8 byte-order mark allowed) or nests deeper than maxDepth.
nlohmann::ordered_json readJsonText(std::string_view text, int maxDepth = kMaxJsonDepth);

// Appends the compact text of json. Throws JsonTextError for a string that is not
// valid UTF-8, and std::invalid_argument for values JSON has no text for (binary).
void appendJsonText(const nlohmann::ordered_json& json, std::string& out);
std::string writeJsonText(const nlohmann::ordered_json& json);

// True when text is well-formed UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF).
bool isValidUtf8(std::string_view text);
// text with each byte that is not part of well-formed UTF-8, and each control
// character, written as \xNN: for showing foreign bytes without failing on them.
std::string escapedBytes(std::string_view text);

}  // namespace platform
