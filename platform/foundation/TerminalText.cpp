/*
 * Escapes text for a terminal or log line by walking it one UTF-8 sequence at a time. Both
 * printable() and hasControlCharacters() step with sequenceAt(), which gives a length and a code
 * point, or 0 for a malformed sequence. Both then classify with isControl(), so the second reports
 * true exactly where the first would write an escape. A malformed byte is handled alone and the
 * walk resumes at the byte after it.
 */
#include "platform/foundation/TerminalText.hpp"

#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

// The length of the UTF-8 sequence at `at` and its code point; 0 when the bytes
// there are not a well-formed sequence (overlong forms and surrogates included).
std::size_t sequenceAt(std::string_view text, std::size_t at, std::uint32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t value = 0;
    std::uint32_t least = 0;
    // The lead byte picks the length and the smallest code point that length may carry: C3 A9
    // gives 0x03, then (0x03 << 6) | 0x29 = 0xE9, which clears the 0x80 floor; C0 80 decodes to 0
    // and is refused as overlong.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

bool isControl(std::uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

}  // namespace

std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t codePoint = 0;
        const std::size_t length = sequenceAt(text, at, codePoint);
        char escape[16];
        // Only the lead byte is escaped here; the continuation bytes after it are then examined on
        // their own and are escaped one by one as well.
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\x{%02x}", static_cast<unsigned char>(text[at]));
            shown += escape;
            ++at;
            continue;
        }
        if (!isControl(codePoint)) {
            shown.append(text.substr(at, length));
        } else if (codePoint == '\n') {
            shown += "\\n";
        } else if (codePoint == '\r') {
            shown += "\\r";
        } else if (codePoint == '\t') {
            shown += "\\t";
        } else {
            std::snprintf(escape, sizeof escape, "\\u{%x}", static_cast<unsigned>(codePoint));
            shown += escape;
        }
        at += length;
    }
    return shown;
}

bool hasControlCharacters(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t codePoint = 0;
        const std::size_t length = sequenceAt(text, at, codePoint);
        if (length == 0 || isControl(codePoint)) return true;
        at += length;
    }
    return false;
}

}  // namespace platform
