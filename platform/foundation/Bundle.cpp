#include "platform/foundation/Bundle.hpp"

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/foundation/Log.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/SystemInfo.hpp"

namespace platform {

// ---- strings files --------------------------------------------------------

namespace {

class StringsParser {
public:
    explicit StringsParser(std::string_view text) : text_(text) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") position_ = 3;  // UTF-8 byte-order mark
    }

    StringsTable run() {
        StringsTable table;
        try {
            while (true) {
                skipSpaceAndComments();
                if (atEnd()) break;
                std::string key = token();
                skipSpaceAndComments();
                // `"key";` is the old shorthand for a key that is its own value.
                std::string value = key;
                if (!atEnd() && peek() == '=') {
                    ++position_;
                    skipSpaceAndComments();
                    value = token();
                    skipSpaceAndComments();
                }
                if (atEnd() || peek() != ';') fail("expected ';'");
                ++position_;
                table.entries[std::move(key)] = std::move(value);
            }
        } catch (const Fault& fault) {
            table.error = "line " + std::to_string(lineAt(fault.position)) + ": " + fault.message;
        }
        return table;
    }

private:
    struct Fault {
        std::size_t position;
        std::string message;
    };

    bool atEnd() const { return position_ >= text_.size(); }
    char peek() const { return text_[position_]; }
    [[noreturn]] void fail(std::string message) const { throw Fault{position_, std::move(message)}; }

    std::size_t lineAt(std::size_t position) const {
        position = std::min(position, text_.size());
        return 1 + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + position, '\n'));
    }

    void skipSpaceAndComments() {
        while (!atEnd()) {
            char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++position_;
            } else if (text_.substr(position_, 2) == "//") {
                auto end = text_.find('\n', position_);
                position_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (text_.substr(position_, 2) == "/*") {
                auto end = text_.find("*/", position_ + 2);
                if (end == std::string_view::npos) fail("unterminated comment");
                position_ = end + 2;
            } else {
                return;
            }
        }
    }

    static bool isBareCharacter(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '-';
    }

    std::string token() {
        if (atEnd()) fail("unexpected end of file");
        if (peek() == '"') return quoted();
        std::size_t start = position_;
        while (!atEnd() && isBareCharacter(peek())) ++position_;
        if (position_ == start) fail(std::string("unexpected character '") + peek() + "'");
        return std::string(text_.substr(start, position_ - start));
    }

    std::string quoted() {
        ++position_;  // opening quote
        std::string result;
        while (true) {
            if (atEnd()) fail("unterminated string");
            char c = text_[position_++];
            if (c == '"') return result;
            if (c != '\\') {
                result.push_back(c);
                continue;
            }
            if (atEnd()) fail("unterminated string");
            char escaped = text_[position_++];
            switch (escaped) {
                case 'n':
                    result.push_back('\n');
                    break;
                case 't':
                    result.push_back('\t');
                    break;
                case 'r':
                    result.push_back('\r');
                    break;
                case 'U':
                case 'u':
                    appendUnicodeEscape(result);
                    break;
                default:  // \" \\ and any other character stand for themselves
                    result.push_back(escaped);
                    break;
            }
        }
    }

    unsigned hexQuad() {
        if (text_.size() - position_ < 4) fail("\\U needs four hexadecimal digits");
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[position_++];
            int digit = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
            if (digit < 0) fail("\\U needs four hexadecimal digits");
            value = value * 16 + static_cast<unsigned>(digit);
        }
        return value;
    }

    // After "\U": four hex digits; a high surrogate joins a following "\Uxxxx" low one.
    void appendUnicodeEscape(std::string& out) {
        unsigned code = hexQuad();
        if (code >= 0xD800 && code <= 0xDBFF && text_.substr(position_, 2).size() == 2 && text_[position_] == '\\' &&
            (text_[position_ + 1] == 'U' || text_[position_ + 1] == 'u')) {
            std::size_t mark = position_;
            position_ += 2;
            unsigned low = hexQuad();
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else {
                position_ = mark;  // not a pair: read that escape on its own
            }
        }
        if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;  // a lone surrogate is no character
        appendUTF8(out, code);
    }

    static void appendUTF8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

}  // namespace

StringsTable StringsTable::parse(std::string_view text) {
    return StringsParser(text).run();
}

// ---- bundles ----------------------------------------------------------------

struct Bundle::State {
    std::string identifier;
    std::filesystem::path resourcePath;

    std::mutex tablesMutex;
    // "<lproj>/<table>" -> parsed pairs; null when there is no such file.
    std::map<std::string, std::shared_ptr<const std::map<std::string, std::string>>> tables;
};

namespace {

using Entries = std::map<std::string, std::string>;

// One path component that cannot climb out of the folder it is joined to.
bool isSafeName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<std::filesystem::path> existingFile(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
    return std::nullopt;
}

std::shared_ptr<const Entries> loadTable(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return nullptr;
    std::ostringstream buffer;
    buffer << stream.rdbuf();
    std::string text = buffer.str();
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        SystemLog::write(LogLevel::warning, "strings file " + file.string() + " is UTF-16; only UTF-8 is read");
        return std::make_shared<const Entries>();
    }
    StringsTable table = StringsTable::parse(text);
    if (table.error) {
        SystemLog::write(LogLevel::warning, "strings file " + file.string() + ": " + *table.error + " (kept the " +
                                                std::to_string(table.entries.size()) + " entries before it)");
    }
    return std::make_shared<const Entries>(std::move(table.entries));
}


struct Registry {
    std::mutex mutex;
    std::map<std::string, Bundle> bundles;
    // Append-only so that references handed out by main() never dangle.
    std::deque<Bundle> mains{Bundle("app.dorvane.host", {})};
};

Registry& registry() {
    static Registry instance;
    // A fresh process runs as the host until a program names its main bundle, and
    // has no bundle registered by identifier (their owners register them again on
    // their next use).
    [[maybe_unused]] static const bool resettable = (ProcessReset::add([] {
                                                         std::lock_guard lock(instance.mutex);
                                                         instance.bundles.clear();
                                                         instance.mains.emplace_back("app.dorvane.host",
                                                                                     std::filesystem::path());
                                                     }),
                                                     true);
    return instance;
}

}  // namespace

Bundle::Bundle(std::string identifier, std::filesystem::path resourcePath) : state_(std::make_shared<State>()) {
    state_->identifier = std::move(identifier);
    state_->resourcePath = std::move(resourcePath);
}

void Bundle::registerBundle(const Bundle& bundle) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.bundles.insert_or_assign(bundle.identifier(), bundle);
}

std::optional<Bundle> Bundle::forIdentifier(const std::string& identifier) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (auto found = r.bundles.find(identifier); found != r.bundles.end()) return found->second;
    if (r.mains.back().identifier() == identifier) return r.mains.back();
    return std::nullopt;
}

const Bundle& Bundle::main() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.mains.back();
}

void Bundle::setMain(Bundle bundle) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.mains.push_back(std::move(bundle));
}

std::filesystem::path Bundle::shippedResourcePath(const std::string& identifier) {
    if (!isSafeName(identifier)) return {};
    std::error_code error;
    // The program's own file, not the path it was started by: a link to it
    // elsewhere still finds its resources.
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        SystemLog::write(LogLevel::warning, "cannot tell where the running program is: " + error.message());
        return {};
    }
    auto folder = program.parent_path();
    for (int level = 0; level < 3 && folder.has_relative_path(); ++level) {
        folder = folder.parent_path();
        auto candidate = folder / "share" / "dorvane" / identifier;
        if (std::filesystem::is_directory(candidate, error)) return candidate;
    }
    SystemLog::write(LogLevel::warning, "no resources for " + identifier + " beside " + program.string() +
                                            " (looked for share/dorvane/" + identifier + " above it)");
    return {};
}

const std::string& Bundle::identifier() const {
    return state_->identifier;
}

const std::filesystem::path& Bundle::resourcePath() const {
    return state_->resourcePath;
}

bool Bundle::operator==(const Bundle& other) const {
    return identifier() == other.identifier() && resourcePath() == other.resourcePath();
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name, std::string_view extension) const {
    if (extension.starts_with('.')) extension.remove_prefix(1);
    if (resourcePath().empty() || !isSafeName(name)) return std::nullopt;
    if (!extension.empty() && !isSafeName(extension)) return std::nullopt;
    // Appended piecewise: `"." + std::string(extension)` trips a false -Wrestrict
    // in GCC 12 at -O3.
    std::string file(name);
    if (!extension.empty()) {
        file += '.';
        file += extension;
    }
    return existingFile(resourcePath() / file);
}

std::optional<std::filesystem::path> Bundle::pathForImage(std::string_view name) const {
    if (auto path = pathForResource(name, "png")) return path;
    if (resourcePath().empty() || !isSafeName(name)) return std::nullopt;
    return existingFile(resourcePath() / "Images" / (std::string(name) + ".png"));
}

std::vector<std::filesystem::path> Bundle::fontPaths() const {
    std::vector<std::filesystem::path> fonts;
    if (resourcePath().empty()) return fonts;
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(resourcePath(),
                                                     std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if ((extension == ".ttf" || extension == ".otf" || extension == ".ttc") && it->is_regular_file(error))
            fonts.push_back(it->path());
    }
    std::sort(fonts.begin(), fonts.end());
    return fonts;
}

std::string Bundle::localizedString(const std::string& key, const std::optional<std::string>& value,
                                    const std::optional<std::string>& table) const {
    std::string fallback = value && !value->empty() ? *value : key;
    std::string tableName = table && !table->empty() ? *table : "Localizable";
    if (resourcePath().empty() || !isSafeName(tableName)) return fallback;
    for (const auto& language : Bundle::localizationOrder(SystemInfo::preferredLanguages())) {
        if (!isSafeName(language)) continue;
        std::string folder = language + ".lproj";
        std::shared_ptr<const Entries> entries;
        {
            // Parsed under the lock so that each file is read and reported once.
            std::lock_guard lock(state_->tablesMutex);
            auto cacheKey = folder + "/" + tableName;
            auto cached = state_->tables.find(cacheKey);
            if (cached == state_->tables.end()) {
                auto file = resourcePath() / folder / (tableName + ".strings");
                cached = state_->tables.emplace(cacheKey, existingFile(file) ? loadTable(file) : nullptr).first;
            }
            entries = cached->second;
        }
        if (!entries) continue;
        if (auto found = entries->find(key); found != entries->end()) return found->second;
    }
    return fallback;
}

// "zh-Hans-CN" -> zh-Hans-CN, zh-Hans, zh; then en and Base; without repeats.
std::vector<std::string> Bundle::localizationOrder(const std::vector<std::string>& languages) {
    std::vector<std::string> order;
    auto add = [&order](std::string candidate) {
        if (std::find(order.begin(), order.end(), candidate) == order.end()) order.push_back(std::move(candidate));
    };
    for (std::string tag : languages) {
        std::replace(tag.begin(), tag.end(), '_', '-');
        while (!tag.empty()) {
            add(tag);
            auto dash = tag.rfind('-');
            tag = dash == std::string::npos ? std::string() : tag.substr(0, dash);
        }
    }
    add("en");
    add("Base");
    return order;
}

}  // namespace platform
