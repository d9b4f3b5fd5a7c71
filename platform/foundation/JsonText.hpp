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
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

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

namespace jsondetail {

// Length of the well-formed UTF-8 sequence starting at p (strict: no overlong
// forms, no surrogates, nothing past U+10FFFF), or 0 when it is not one.
[[gnu::always_inline]] inline std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = p[0];
    if (c < 0x80) return 1;
    auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return p + i < end && p[i] >= low && p[i] <= high;
    };
    if (c >= 0xC2 && c <= 0xDF) return continuation(1) ? 2 : 0;
    if (c == 0xE0) return continuation(1, 0xA0) && continuation(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return continuation(1) && continuation(2) ? 3 : 0;
    if (c == 0xED) return continuation(1, 0x80, 0x9F) && continuation(2) ? 3 : 0;
    if (c == 0xF0) return continuation(1, 0x90) && continuation(2) && continuation(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
    if (c == 0xF4) return continuation(1, 0x80, 0x8F) && continuation(2) && continuation(3) ? 4 : 0;
    return 0;
}

}  // namespace jsondetail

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
        double asDouble() const {
            return kind == Kind::integer           ? static_cast<double>(integer)
                   : kind == Kind::unsignedInteger ? static_cast<double>(unsignedInteger)
                                                   : real;
        }
    };

    // Skips a leading UTF-8 byte-order mark.
    explicit JsonCursor(std::string_view text);

    // The next character after white space, not taken; '\0' at the end.
    [[gnu::always_inline]] char peek() {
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
    // Takes a null when one comes next. The small readers here are inlined into a
    // walk over a year of records: a call each would cost as much as the reading.
    [[gnu::always_inline]] bool takeNull() {
        if (peek() != 'n') return false;
        expectLiteral("null");
        return true;
    }
    // A string, unescaped and checked as UTF-8, into out (appended).
    void readString(std::string& out);
    // The same string as a view: into the text itself when it holds no escape,
    // else into scratch (replaced). Valid while both are.
    [[gnu::always_inline]] std::string_view readStringView(std::string& scratch) {
        // Plain ASCII up to the closing quote is the common case and needs no call.
        skipSpace();
        if (p_ != end_ && *p_ == '"') {
            const unsigned char* q = p_ + 1;
            for (;;) {
                if (end_ - q >= 8) {
                    // Eight bytes at a time while they are all plain.
                    std::uint64_t word;
                    std::memcpy(&word, q, sizeof word);
                    const std::uint64_t special = specialBytes(word);
                    if (special == 0) {
                        q += 8;
                        continue;
                    }
                    q += firstMarkedByte(special);
                } else {
                    while (q != end_ && kPlainStringByte[*q]) ++q;
                }
                if (q == end_ || *q < 0x80) break;
                const std::size_t length = jsondetail::utf8SequenceLength(q, end_);
                if (length == 0) break;
                q += length;
            }
            if (q != end_ && *q == '"') {
                std::string_view text(reinterpret_cast<const char*>(p_ + 1), static_cast<std::size_t>(q - p_ - 1));
                p_ = q + 1;
                return text;
            }
        }
        return readStringViewSlowly(scratch);
    }
    // Takes exactly these bytes (a key with its quotes, say) when they come next
    // after white space; nothing is taken otherwise.
    template <std::size_t N>
    bool takeBytes(const char (&bytes)[N]) {
        skipSpace();
        constexpr std::size_t length = N - 1;
        static_assert(length >= 4 && length <= 16, "a key's length");
        using Word = std::conditional_t<(length >= 8), std::uint64_t, std::uint32_t>;
        if (static_cast<std::size_t>(end_ - p_) < length || !sameWords<Word>(p_, bytes, length)) return false;
        p_ += length;
        return true;
    }
    bool takeBytes(std::string_view bytes) {
        skipSpace();
        if (static_cast<std::size_t>(end_ - p_) < bytes.size() || !sameBytes(p_, bytes)) return false;
        p_ += bytes.size();
        return true;
    }
    [[gnu::always_inline]] Number readNumber() {
        // A plain integer or short decimal (what the writer makes of most values) is
        // read here; anything else (exponents, long or odd forms, errors) from the
        // start by readNumberSlowly(), which reads them all the same way.
        skipSpace();
        const unsigned char* q = p_;
        const bool negative = q != end_ && *q == '-';
        if (negative) ++q;
        if (q == end_ || *q < '0' || *q > '9') return readNumberSlowly();
        std::uint64_t digits = 0, whole = 0;
        int count = 0, decimals = 0;
        bool fractionIsZero = true;
        if (*q == '0') {
            ++q;
            count = 1;
        } else {
            for (; q != end_ && *q >= '0' && *q <= '9' && count <= 15; ++q, ++count)
                digits = digits * 10 + static_cast<std::uint64_t>(*q - '0');
        }
        const bool real = q != end_ && *q == '.';
        if (real) {
            whole = digits;
            ++q;
            for (; q != end_ && *q >= '0' && *q <= '9' && count + decimals <= 15; ++q, ++decimals) {
                digits = digits * 10 + static_cast<std::uint64_t>(*q - '0');
                fractionIsZero = fractionIsZero && *q == '0';
            }
            if (decimals == 0) return readNumberSlowly();
        }
        if (count + decimals > 15 || (q != end_ && ((*q >= '0' && *q <= '9') || *q == 'e' || *q == 'E' || *q == '.')))
            return readNumberSlowly();
        p_ = q;
        if (!real) {
            if (negative) return Number{Number::Kind::integer, -static_cast<std::int64_t>(digits), 0, 0};
            return Number{Number::Kind::unsignedInteger, 0, digits, 0};
        }
        // Digits and power of ten both exact in a double: the one division rounds
        // correctly, as from_chars does; a whole number (1500.0) needs none.
        const double value =
            fractionIsZero ? static_cast<double>(whole) : static_cast<double>(digits) / kPowersOfTen[decimals];
        return Number{Number::Kind::real, 0, 0, negative ? -value : value};
    }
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
    std::string_view readStringViewSlowly(std::string& scratch);
    Number readNumberSlowly();

    // The high bit of each byte of the word (in memory order, little-endian) that is
    // not plain in a string: a quote, a backslash, a control character or a byte of
    // a UTF-8 sequence. Only the lowest mark is exact; the caller wants no other.
    static std::uint64_t specialBytes(std::uint64_t word) {
        constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        auto zeroBytes = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
        return zeroBytes(word ^ (ones * '"')) | zeroBytes(word ^ (ones * '\\')) |
               ((word - ones * 0x20) & ~word & highs) | (word & highs);
    }
    static std::size_t firstMarkedByte(std::uint64_t marks) {
        static_assert(std::endian::native == std::endian::little, "bytes are counted from the low end");
        return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    }

    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

    // Short runs (keys) are compared a word at a time, the two words overlapping.
    static bool sameBytes(const unsigned char* p, std::string_view bytes) {
        const std::size_t n = bytes.size();
        if (n >= 8 && n <= 16) return sameWords<std::uint64_t>(p, bytes.data(), n);
        if (n >= 4 && n < 8) return sameWords<std::uint32_t>(p, bytes.data(), n);
        return std::memcmp(p, bytes.data(), n) == 0;
    }
    template <class Word>
    static bool sameWords(const unsigned char* p, const char* q, std::size_t n) {
        Word a, b, c, d;
        std::memcpy(&a, p, sizeof a);
        std::memcpy(&b, q, sizeof b);
        std::memcpy(&c, p + n - sizeof c, sizeof c);
        std::memcpy(&d, q + n - sizeof d, sizeof d);
        return ((a ^ b) | (c ^ d)) == 0;
    }

    // The bytes a string may hold as they are: printable ASCII but the quote and the backslash.
    static constexpr std::array<bool, 256> kPlainStringByte = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
        return plain;
    }();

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
