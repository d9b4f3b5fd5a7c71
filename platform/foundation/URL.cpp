/*
 * Parses absolute URLs and splits them into parts without copying. fromString() checks the scheme
 * and the character set, then the private constructor records begin/end offsets of scheme,
 * authority, path, query and fragment within the one stored string. The accessors cut those ranges
 * out with part() and decode where the header says so. fileURL() and percentEncodeQueryComponent()
 * share percentEncode() and differ only in which characters each keeps. Equality compares the
 * whole text, so two spellings of one address are unequal.
 */
#include "platform/foundation/URL.hpp"

namespace platform {
namespace {

bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isAsciiDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
int hexDigitValue(char c) {
    if (isAsciiDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return c - 'a' + 10;
}
bool isUnreserved(char c) {
    return isAlpha(c) || isAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Unreserved, reserved (gen-delims and sub-delims) and "%": the characters a URL may hold.
bool isURLCharacter(char c) {
    if (isUnreserved(c)) return true;
    switch (c) {
        case ':':
        case '/':
        case '?':
        case '#':
        case '[':
        case ']':
        case '@':
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
        case '%':
            return true;
        default:
            return false;
    }
}

bool isValidText(std::string_view text) {
    bool seenFragment = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Bytes of 0x80 and above match no case, so any non-ASCII text fails here.
        if (!isURLCharacter(c)) return false;
        // A "%" needs two hex digits after it: "a%41" passes, while "a%4" and "a%zz" fail.
        if (c == '%' && (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))) return false;
        if (c == '#') {
            if (seenFragment) return false;
            seenFragment = true;
        }
    }
    return true;
}

std::size_t schemeLength(std::string_view text) {
    if (text.empty() || !isAlpha(text[0])) return 0;
    std::size_t i = 1;
    while (i < text.size() &&
           (isAlpha(text[i]) || isAsciiDigit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    // Returns the colon's index, which is the scheme length: "git+ssh:x" gives 7, while "1a:" or
    // "abc" without a colon give 0.
    return i < text.size() && text[i] == ':' ? i : 0;
}

std::string percentEncode(std::string_view text, bool (*keep)(char)) {
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        if (keep(c)) {
            encoded.push_back(c);
        } else {
            auto byte = static_cast<unsigned char>(c);
            encoded.push_back('%');
            // Each byte that is not kept becomes three characters in upper-case hex, so a space
            // turns into "%20" and the UTF-8 bytes of a non-ASCII letter are escaped one by one.
            encoded.push_back(digits[byte >> 4]);
            encoded.push_back(digits[byte & 0x0F]);
        }
    }
    return encoded;
}

// Leaves out "&", "=", "?", "#" and "%", so an encoded name or value cannot split a pair, end the
// query or start a false escape.
bool keepInQueryComponent(char c) {
    if (isUnreserved(c)) return true;
    switch (c) {
        case '!':
        case '$':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case ':':
        case '@':
        case '/':
            return true;
        default:
            return false;
    }
}

// A path may keep "&" and "=" but still escapes "?", "#" and "%", which would otherwise end the
// path or read as an escape.
bool keepInPath(char c) {
    return keepInQueryComponent(c) || c == '&' || c == '=';
}

}  // namespace

URL::URL(std::string text) : text_(std::move(text)) {
    std::string_view view(text_);
    std::size_t length = schemeLength(view);
    scheme_ = {0, length, true};
    std::size_t position = length + 1;
    // Both callers pass text with a scheme ended by ":", so position is at most the size and
    // substr does not throw.
    if (view.substr(position, 2) == "//") {
        std::size_t end = view.find_first_of("/?#", position + 2);
        if (end == std::string_view::npos) end = view.size();
        authority_ = {position + 2, end, true};
        position = end;
    }
    std::size_t pathEnd = view.find_first_of("?#", position);
    if (pathEnd == std::string_view::npos) pathEnd = view.size();
    path_ = {position, pathEnd, true};
    position = pathEnd;
    if (position < view.size() && view[position] == '?') {
        std::size_t end = view.find('#', position);
        if (end == std::string_view::npos) end = view.size();
        query_ = {position + 1, end, true};
        position = end;
    }
    if (position < view.size() && view[position] == '#') fragment_ = {position + 1, view.size(), true};
}

std::optional<URL> URL::fromString(std::string_view text) {
    if (schemeLength(text) == 0 || !isValidText(text)) return std::nullopt;
    return URL(std::string(text));
}

URL URL::fileURL(const std::filesystem::path& path) {
    std::string absolute = std::filesystem::absolute(path).lexically_normal().generic_string();
    return URL("file://" + percentEncode(absolute, keepInPath));
}

std::string URL::scheme() const {
    return part(scheme_);
}

std::optional<std::string> URL::host() const {
    if (!authority_.present) return std::nullopt;
    std::string authority = part(authority_);
    // Userinfo ends at the last "@", so "u@v@h:80" leaves "h:80".
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    // A bracketed literal keeps its brackets and is not decoded; without a closing bracket the
    // rest of the authority is returned.
    if (authority.starts_with('[')) {
        auto close = authority.find(']');
        return close == std::string::npos ? authority : authority.substr(0, close + 1);
    }
    // Everything from the first ":" on is the port and is dropped before decoding.
    return percentDecode(authority.substr(0, authority.find(':')));
}

std::string URL::path() const {
    return percentDecode(part(path_));
}

std::optional<std::string> URL::query() const {
    if (!query_.present) return std::nullopt;
    return part(query_);
}

std::optional<std::string> URL::fragment() const {
    if (!fragment_.present) return std::nullopt;
    return part(fragment_);
}

std::string URL::lastPathComponent() const {
    std::string raw = part(path_);
    while (raw.size() > 1 && raw.back() == '/') raw.pop_back();
    auto slash = raw.rfind('/');
    std::string last = slash == std::string::npos ? raw : raw.substr(slash + 1);
    // Decoding after the split keeps an encoded "%2F" inside its segment instead of splitting
    // there.
    return last.empty() ? std::string() : percentDecode(last);
}

bool URL::isFileURL() const {
    return scheme() == "file";
}

std::optional<std::vector<URLQueryItem>> URL::queryItems() const {
    if (!query_.present) return std::nullopt;
    std::vector<URLQueryItem> items;
    std::string_view query(text_.data() + query_.begin, query_.end - query_.begin);
    // A bare "?" gives an empty list, not one empty pair; "a=1&b&c=" gives (a, 1), (b, none) and
    // (c, "").
    if (query.empty()) return items;
    std::size_t start = 0;
    while (true) {
        std::size_t end = query.find('&', start);
        std::string_view pair =
            query.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            items.push_back({percentDecode(pair), std::nullopt});
        } else {
            items.push_back({percentDecode(pair.substr(0, equals)), percentDecode(pair.substr(equals + 1))});
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return items;
}

std::string URL::percentEncodeQueryComponent(std::string_view text) {
    return percentEncode(text, keepInQueryComponent);
}

std::string URL::percentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two hex digits after "%". A decoded byte is never scanned again, so
        // "%2541" yields "%41".
        if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            decoded.push_back(static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

}  // namespace platform
