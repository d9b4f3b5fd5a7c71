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
#include <cstdint>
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

// A walk over one JSON text for readers that take only what they need and make no
// values on the way, with the strings, numbers and literals read exactly as
// readJsonText reads them. The caller keeps track of nesting. Each reading call
// skips white space first and throws JsonTextError when the text does not hold
// what it asks for. The text must outlive the cursor.
class JsonCursor {
public:
    struct Number {
        enum class Kind { integer, unsignedInteger, real };
        // Non-negative integers unsigned, negative ones signed, the rest (and
        // integers too large for 64 bits) reals.
        Kind kind = Kind::real;
        std::int64_t integer = 0;
        std::uint64_t unsignedInteger = 0;
        double real = 0;
        double asDouble() const;
    };

    // Skips a leading UTF-8 byte-order mark.
    explicit JsonCursor(std::string_view text);

    // The next character after white space, not taken; '\0' at the end.
    char peek() {
        skipSpace();
        return p_ == end_ ? '\0' : static_cast<char>(*p_);
    }
    // Takes c when it comes next.
    bool take(char c) {
        if (peek() != c || p_ == end_) return false;
        ++p_;
        return true;
    }
    void expect(char c) {
        if (!take(c)) fail("unexpected character");
    }
    // Takes a null when one comes next.
    bool takeNull();
    // A string, unescaped and checked as UTF-8, into out (appended).
    void readString(std::string& out);
    // The same string as a view: into the text itself when it holds no escape,
    // else into scratch (replaced). Valid while both are.
    std::string_view readStringView(std::string& scratch);
    Number readNumber();
    // Only white space (or a NUL, which ends the text) is left.
    void finish();
    std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }

protected:
    [[noreturn]] void fail(const char* message) const;
    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    void expectLiteral(std::string_view word);
    std::uint32_t readHex4();

    const unsigned char* begin_;
    const unsigned char* p_;
    const unsigned char* end_;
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
