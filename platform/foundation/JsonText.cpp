/*
 * Reads JSON text into ordered_json values and writes it back in compact form. Reader builds
 * values by recursive descent over the JsonCursor primitives, passing each container's depth down
 * so that nesting is bounded. append walks a value recursively, and appendEscaped checks each
 * string's UTF-8 as it copies it. The out-of-line JsonCursor members are the slow paths for
 * escapes, surrogate pairs and numbers that the inline fast paths in the header hand over.
 */
#include "platform/foundation/JsonText.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace platform {

using Json = nlohmann::ordered_json;

JsonTextError::JsonTextError(const std::string& message, std::size_t offset, bool tooDeep)
    : std::runtime_error("JSON text: " + message + " at byte " + std::to_string(offset)),
      offset_(offset),
      tooDeep_(tooDeep) {}

namespace {

using jsondetail::utf8SequenceLength;

// Callers pass only code points up to U+10FFFF that are not surrogates. For example, U+00E9 takes
// the two-byte branch: 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9.
void appendUtf8(std::string& out, std::uint32_t codepoint) {
    if (codepoint < 0x80) {
        out += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        out += static_cast<char>(0xC0 | (codepoint >> 6));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codepoint >> 12));
        out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codepoint >> 18));
        out += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    }
}

// Depth counts open containers: readValue receives its enclosing container's depth, and
// readObject/readArray receive one more, which they check. With maxDepth 1, "[1]" is read, but the
// inner array of "[[1]]" reaches depth 2 and is refused.
class Reader : public JsonCursor {
public:
    Reader(std::string_view text, int maxDepth) : JsonCursor(text), maxDepth_(maxDepth) {}

    Json document() {
        skipSpace();
        Json value = readValue(0);
        finish();
        return value;
    }

private:
    // The tooDeep flag lets callers tell a refusal for nesting alone apart from malformed text.
    [[noreturn]] void failTooDeep() const {
        throw JsonTextError("nested deeper than " + std::to_string(maxDepth_) + " levels", offset(), true);
    }

    Json readValue(int depth) {
        if (p_ == end_) fail("unexpected end of text");
        switch (*p_) {
            case '{': return readObject(depth + 1);
            case '[': return readArray(depth + 1);
            case '"': {
                std::string text;
                readString(text);
                return Json(std::move(text));
            }
            case 't': expectLiteral("true"); return Json(true);
            case 'f': expectLiteral("false"); return Json(false);
            case 'n': expectLiteral("null"); return Json(nullptr);
            // Every number kind returns from the inner switch, so only a non-number first
            // character reaches the failure below.
            default:
                if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) {
                    Number number = readNumber();
                    switch (number.kind) {
                        case Number::Kind::integer: return Json(number.integer);
                        case Number::Kind::unsignedInteger: return Json(number.unsignedInteger);
                        case Number::Kind::real: return Json(number.real);
                    }
                }
                fail("unexpected character");
        }
    }

    Json readObject(int depth) {
        if (depth > maxDepth_) failTooDeep();
        ++p_;
        Json json(Json::value_t::object);
        // An ordered_json object keeps its members in insertion order in a vector, so the find
        // below is a linear search. That search is cheap for the few keys records hold.
        auto& members = json.get_ref<Json::object_t&>();
        // Records have a handful of keys; growing one slot at a time is what costs.
        members.reserve(4);
        skipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return json;
        }
        std::string key;
        for (;;) {
            if (p_ == end_ || *p_ != '"') fail("expected a key");
            key.clear();
            readString(key);
            skipSpace();
            if (p_ == end_ || *p_ != ':') fail("expected ':'");
            ++p_;
            skipSpace();
            Json value = readValue(depth);
            // A repeated key keeps its first place and takes the last value.
            auto existing = members.find(key);
            if (existing != members.end()) {
                existing->second = std::move(value);
            } else {
                members.emplace_back(std::move(key), std::move(value));
                key = std::string();
            }
            skipSpace();
            if (p_ == end_) fail("unexpected end of text in an object");
            // After a comma the loop starts again and requires a quote, so a trailing comma, as in
            // {"a":1,}, fails with "expected a key".
            if (*p_ == ',') {
                ++p_;
                skipSpace();
                continue;
            }
            if (*p_ == '}') {
                ++p_;
                return json;
            }
            fail("expected ',' or '}'");
        }
    }

    Json readArray(int depth) {
        if (depth > maxDepth_) failTooDeep();
        ++p_;
        Json json(Json::value_t::array);
        auto& elements = json.get_ref<Json::array_t&>();
        skipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return json;
        }
        for (;;) {
            // After a comma the next element is read as a value, so "[1,]" fails at the ']' with
            // "unexpected character".
            elements.push_back(readValue(depth));
            skipSpace();
            if (p_ == end_) fail("unexpected end of text in an array");
            if (*p_ == ',') {
                ++p_;
                skipSpace();
                continue;
            }
            if (*p_ == ']') {
                ++p_;
                return json;
            }
            fail("expected ',' or ']'");
        }
    }

    int maxDepth_;
};

void appendEscaped(const std::string& text, std::string& out) {
    static const char* kHex = "0123456789abcdef";
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    out += '"';
    while (p != end) {
        const unsigned char* run = p;
        while (p != end && *p >= 0x20 && *p != '"' && *p != '\\' && *p < 0x80) ++p;
        out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (p == end) break;
        unsigned char c = *p;
        if (c >= 0x80) {
            std::size_t length = utf8SequenceLength(p, end);
            if (length == 0)
                throw JsonTextError("string is not valid UTF-8",
                                    static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(text.data())));
            out.append(reinterpret_cast<const char*>(p), length);
            p += length;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
        }
        ++p;
    }
    out += '"';
}

void append(const Json& json, std::string& out) {
    switch (json.type()) {
        case Json::value_t::null: out += "null"; return;
        case Json::value_t::boolean: out += json.get_ref<const Json::boolean_t&>() ? "true" : "false"; return;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            // Twenty-four bytes hold the 20 digits of the largest unsigned value, or a sign and 19
            // digits.
            char buffer[24];
            auto result = json.is_number_unsigned()
                              ? std::to_chars(buffer, buffer + sizeof buffer, json.get_ref<const Json::number_unsigned_t&>())
                              : std::to_chars(buffer, buffer + sizeof buffer, json.get_ref<const Json::number_integer_t&>());
            out.append(buffer, result.ptr);
            return;
        }
        case Json::value_t::number_float: {
            double value = json.get_ref<const Json::number_float_t&>();
            // NaN and the infinities are written as null, so the output is always valid JSON text.
            if (!std::isfinite(value)) {
                out += "null";
                return;
            }
            // The same shortest round-trip form Json::dump() writes. That form writes a
            // whole number below 10^15 as its digits and ".0"; such numbers (dates,
            // most durations) are written here without the general algorithm.
            char buffer[64];
            // Zero is excluded so that -0.0, whose int64 cast would lose its sign, takes the
            // general path. For example, 1500.0 is written as "1500" followed by ".0".
            if (value != 0 && value > -1e15 && value < 1e15 && std::trunc(value) == value) {
                auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
                out.append(buffer, result.ptr);
                out += ".0";
                return;
            }
            // This returns the end of the digits it wrote into the buffer. 64 bytes holds the
            // longest shortest form of a double.
            char* last = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
            out.append(buffer, last);
            return;
        }
        case Json::value_t::string: appendEscaped(json.get_ref<const Json::string_t&>(), out); return;
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& element : json.get_ref<const Json::array_t&>()) {
                if (!first) out += ',';
                first = false;
                append(element, out);
            }
            out += ']';
            return;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, element] : json.get_ref<const Json::object_t&>()) {
                if (!first) out += ',';
                first = false;
                appendEscaped(key, out);
                out += ':';
                append(element, out);
            }
            out += '}';
            return;
        }
        // This is reached by the types with no case above, such as binary and discarded values.
        default: throw std::invalid_argument("JSON text: value has no JSON text");
    }
}

}  // namespace

// Only the read position skips the byte-order mark; begin_ stays at the first byte, so error
// offsets count the mark's three bytes.
JsonCursor::JsonCursor(std::string_view text)
    : begin_(reinterpret_cast<const unsigned char*>(text.data())), p_(begin_), end_(begin_ + text.size()) {
    if (end_ - p_ >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF) p_ += 3;
}

// The offset is the read position at the moment of failure, so each reader advances p_ up to the
// fault before calling this.
void JsonCursor::fail(const char* message) const { throw JsonTextError(message, offset()); }

// Only the word's own bytes are checked, so "nullx" passes here; the caller then fails on the 'x'
// as unexpected text.
void JsonCursor::expectLiteral(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::string_view(reinterpret_cast<const char*>(p_), word.size()) != word)
        fail("invalid literal");
    p_ += word.size();
}

// Text after a NUL is not examined at all, so "1\0abc" is accepted.
void JsonCursor::finish() {
    skipSpace();
    // A NUL ends the text, as it does for the usual parser (C strings stored with
    // their terminator).
    if (p_ != end_ && *p_ != 0) fail("unexpected text after the value");
}

// The position advances one digit at a time, so a bad digit is reported at its own offset. For
// example, "00e9" gives 0xE9.
std::uint32_t JsonCursor::readHex4() {
    if (end_ - p_ < 4) fail("incomplete \\u escape");
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned char c = *p_;
        value <<= 4;
        if (c >= '0' && c <= '9') value |= c - '0';
        else if (c >= 'a' && c <= 'f') value |= c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') value |= c - 'A' + 10;
        else fail("invalid \\u escape");
        ++p_;
    }
    return value;
}

// This scans in runs like appendEscaped, stopping at a quote, a backslash, a control byte or a
// non-ASCII byte.
void JsonCursor::readString(std::string& out) {
    skipSpace();
    if (p_ == end_ || *p_ != '"') fail("expected a string");
    ++p_;
    for (;;) {
        const unsigned char* run = p_;
        while (p_ != end_ && *p_ >= 0x20 && *p_ != '"' && *p_ != '\\' && *p_ < 0x80) ++p_;
        out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p_ - run));
        if (p_ == end_) fail("unterminated string");
        unsigned char c = *p_;
        if (c == '"') {
            ++p_;
            return;
        }
        // Raw control characters must be escaped in JSON strings, so they are refused here.
        if (c < 0x20) fail("control character in a string");
        if (c >= 0x80) {
            std::size_t length = utf8SequenceLength(p_, end_);
            if (length == 0) fail("invalid UTF-8 in a string");
            out.append(reinterpret_cast<const char*>(p_), length);
            p_ += length;
            continue;
        }
        // A backslash escape.
        ++p_;
        if (p_ == end_) fail("unterminated string");
        c = *p_++;
        switch (c) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::uint32_t codepoint = readHex4();
                if (codepoint >= 0xD800 && codepoint <= 0xDBFF) {
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') fail("unpaired surrogate");
                    p_ += 2;
                    std::uint32_t low = readHex4();
                    if (low < 0xDC00 || low > 0xDFFF) fail("unpaired surrogate");
                    codepoint = 0x10000 + ((codepoint - 0xD800) << 10) + (low - 0xDC00);
                } else if (codepoint >= 0xDC00 && codepoint <= 0xDFFF) {
                    fail("unpaired surrogate");
                }
                appendUtf8(out, codepoint);
                break;
            }
            default: fail("invalid escape");
        }
    }
}

// The pre-scan only advances q, leaving p_ at the opening quote. That way, when an escape or a bad
// byte is found, readString can read again from the start and report any error at its exact
// offset.
std::string_view JsonCursor::readStringViewSlowly(std::string& scratch) {
    skipSpace();
    if (p_ == end_ || *p_ != '"') fail("expected a string");
    const unsigned char* start = p_ + 1;
    const unsigned char* q = start;
    // Plain characters and well-formed UTF-8 stay where they are; the first escape
    // (or anything to refuse) goes the way of readString from the start.
    for (;;) {
        while (q != end_ && *q >= 0x20 && *q != '"' && *q != '\\' && *q < 0x80) ++q;
        if (q != end_ && *q >= 0x80) {
            std::size_t length = utf8SequenceLength(q, end_);
            if (length == 0) break;
            q += length;
            continue;
        }
        break;
    }
    if (q != end_ && *q == '"') {
        p_ = q + 1;
        return std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(q - start));
    }
    // scratch is cleared because readString appends, and the result must hold this string alone.
    scratch.clear();
    readString(scratch);
    return scratch;
}

JsonCursor::Number JsonCursor::readNumberSlowly() {
    skipSpace();
    if (p_ == end_) fail("invalid number");
    const unsigned char* start = p_;
    bool negative = false;
    if (*p_ == '-') {
        negative = true;
        ++p_;
    }
    if (p_ == end_ || *p_ < '0' || *p_ > '9') fail("invalid number");
    // The digits are added up on the way (wrapping past 64 bits: only a short run of
    // them is used), for the integers and short decimals most texts hold.
    std::uint64_t digits = 0;
    int count = 0;
    // A leading zero takes no more digits, so in "01" the '1' is left for the caller, which
    // refuses it as unexpected text.
    if (*p_ == '0') {
        ++p_;
        count = 1;
    } else {
        for (; p_ != end_ && *p_ >= '0' && *p_ <= '9'; ++p_, ++count) digits = digits * 10 + (*p_ - '0');
    }
    bool integral = true;
    int decimals = 0;
    if (p_ != end_ && *p_ == '.') {
        integral = false;
        ++p_;
        if (p_ == end_ || *p_ < '0' || *p_ > '9') fail("invalid number");
        for (; p_ != end_ && *p_ >= '0' && *p_ <= '9'; ++p_, ++decimals) digits = digits * 10 + (*p_ - '0');
    }
    bool exponent = false;
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
        integral = false;
        exponent = true;
        ++p_;
        if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (p_ == end_ || *p_ < '0' || *p_ > '9') fail("invalid number");
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    const char* first = reinterpret_cast<const char*>(start);
    const char* last = reinterpret_cast<const char*>(p_);
    if (integral) {
        // Up to 18 digits fit either way.
        if (count <= 18) {
            if (negative) return Number{Number::Kind::integer, -static_cast<std::int64_t>(digits), 0, 0};
            return Number{Number::Kind::unsignedInteger, 0, digits, 0};
        }
        // Integers that do not fit read as reals, as the usual parser reads them.
        if (negative) {
            std::int64_t value = 0;
            auto [end, error] = std::from_chars(first, last, value);
            if (error == std::errc() && end == last) return Number{Number::Kind::integer, value, 0, 0};
        } else {
            std::uint64_t value = 0;
            auto [end, error] = std::from_chars(first, last, value);
            if (error == std::errc() && end == last) return Number{Number::Kind::unsignedInteger, 0, value, 0};
        }
    } else if (!exponent && count + decimals <= 15) {
        // A short decimal is its digits over a power of ten: both exact in a double,
        // so the one division rounds correctly, as from_chars does.
        const double value = static_cast<double>(digits) / kPowersOfTen[decimals];
        return Number{Number::Kind::real, 0, 0, negative ? -value : value};
    }
    double value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // from_chars reports exponents beyond the range of double as an error instead of giving a
    // value.
    if (error != std::errc() || end != last) {
        // Out of range: strtod gives the infinity or the nearest tiny value.
        std::string token(first, last);
        value = std::strtod(token.c_str(), nullptr);
    }
    if (!std::isfinite(value)) {
        // The position is moved back so that the error offset points at the start of the number.
        p_ = start;
        fail("number out of range");
    }
    return Number{Number::Kind::real, 0, 0, value};
}

bool isValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p != end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        std::size_t length = utf8SequenceLength(p, end);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

// A byte that begins no well-formed sequence is escaped on its own, and scanning continues at the
// next byte. For example, "a" followed by byte 0x01 becomes a\x01, and 0x7F is escaped as well.
std::string escapedBytes(std::string_view text) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p != end) {
        std::size_t length = *p < 0x80 ? 1 : utf8SequenceLength(p, end);
        if (length == 0 || *p < 0x20 || *p == 0x7F) {
            out += "\\x";
            out += kHex[*p >> 4];
            out += kHex[*p & 15];
            ++p;
            continue;
        }
        out.append(reinterpret_cast<const char*>(p), length);
        p += length;
    }
    return out;
}

Json readJsonText(std::string_view text, int maxDepth) { return Reader(text, maxDepth).document(); }

void appendJsonText(const Json& json, std::string& out) { append(json, out); }

// The reserve spares the first few regrowths for short values; the string still grows as needed.
std::string writeJsonText(const Json& json) {
    std::string out;
    out.reserve(256);
    append(json, out);
    return out;
}

}  // namespace platform
