#pragma once
// A URL: an absolute address such as "dorvane://x-callback-url/start-focus?tagId=A"
// or "file:///home/me/console.log", with its parts and its query read as name/value
// pairs. Plain value, safe to copy between threads.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;  // none for a pair written without "="

    bool operator==(const URLQueryItem&) const = default;
};

class URL {
public:
    // No value when text is not an absolute URL (RFC 3986): it needs a scheme, and
    // may hold only the characters a URL may hold (no spaces, controls or non-ASCII
    // bytes, "%" only before two hexadecimal digits, at most one "#").
    static std::optional<URL> fromString(std::string_view text);
    // "file://" followed by the absolute form of path, percent-encoded where needed.
    static URL fileURL(const std::filesystem::path& path);

    const std::string& absoluteString() const { return text_; }
    std::string scheme() const;
    // The host of the authority ("//host"), none when the URL has no authority.
    std::optional<std::string> host() const;
    // The path, percent-decoded ("/start-focus").
    std::string path() const;
    // The raw text after "?" (before any "#"), none when there is no "?".
    std::optional<std::string> query() const;
    std::optional<std::string> fragment() const;
    // The last non-empty segment of the path, decoded; empty for "/" or no path.
    std::string lastPathComponent() const;
    bool isFileURL() const;
    // The path of a file URL in the local file system.
    std::filesystem::path filePath() const { return std::filesystem::path(path()); }

    // The pairs of the query, in order, split at "&" and the first "=" of each pair,
    // then percent-decoded ("+" stays "+"). None when there is no "?"; an empty query
    // gives no pairs.
    std::optional<std::vector<URLQueryItem>> queryItems() const;

    // Percent-encodes (UTF-8) every byte that cannot stand as it is inside one query
    // name or value: everything but letters, digits and "-._~!$'()*+,;:@/".
    static std::string percentEncodeQueryComponent(std::string_view text);
    // Decodes "%XX" escapes; a "%" not followed by two hexadecimal digits stays as it is.
    static std::string percentDecode(std::string_view text);

    bool operator==(const URL& other) const { return text_ == other.text_; }

private:
    explicit URL(std::string text);

    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool present = false;
    };
    std::string part(Range range) const { return text_.substr(range.begin, range.end - range.begin); }

    std::string text_;
    Range scheme_, authority_, path_, query_, fragment_;
};

}  // namespace platform
