#include "host/DefaultsCommand.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "platform/foundation/JsonText.hpp"
#include "platform/foundation/KeyedCoding.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/foundation/UserDefaults.hpp"

namespace dorvane::host {

using platform::Json;
using platform::PropertyList;
using platform::UserDefaults;

namespace {

constexpr const char* kUsage =
    "usage: dorvane defaults read SUITE [KEY]\n"
    "       dorvane defaults write SUITE KEY JSON-VALUE\n"
    "       dorvane defaults delete SUITE [KEY]\n";

int usage(std::ostream& err) {
    err << kUsage;
    return 2;
}

// A suite file is an SQLite database (an empty file is one too); anything else in
// its place is not a suite, and saying so beats listing it as empty.
bool isDatabaseFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return true;  // unreadable: SQLite will say what is wrong
    char header[16] = {};
    file.read(header, sizeof header);
    if (file.gcount() == 0) return true;
    return file.gcount() == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0;
}

bool refuseForeignFile(const std::shared_ptr<UserDefaults>& suite, std::ostream& err) {
    if (!std::filesystem::exists(suite->path()) || isDatabaseFile(suite->path())) return false;
    err << "defaults: " << suite->path().string() << " is not a suite (the file is not a database)\n";
    return true;
}

// Opens an existing suite; reading and deleting never create one.
std::shared_ptr<UserDefaults> existingSuite(const std::string& name, std::ostream& err) {
    auto suite = UserDefaults::suite(name);
    if (!suite) {
        err << "defaults: '" << name << "' is not a suite name\n";
        return nullptr;
    }
    if (!std::filesystem::exists(suite->path())) {
        err << "defaults: suite " << name << " does not exist\n";
        return nullptr;
    }
    if (refuseForeignFile(suite, err)) return nullptr;
    return suite;
}

// Every stored row, or none after saying why.
std::optional<std::vector<UserDefaults::StoredValue>> storedValues(const UserDefaults& suite, std::ostream& err) {
    auto stored = suite.storedValues();
    if (!stored) err << "defaults: cannot read suite " << suite.suiteName() << " (the log says why)\n";
    return stored;
}

const UserDefaults::StoredValue* find(const std::vector<UserDefaults::StoredValue>& stored, const std::string& key) {
    for (const auto& entry : stored)
        if (entry.key == key) return &entry;
    return nullptr;
}

// Keys and stored bytes need not be UTF-8 in a file another program wrote: they are
// shown escaped rather than failing the whole listing.
std::string shownKey(const std::string& key) {
    return platform::isValidUtf8(key) ? key : platform::escapedBytes(key);
}

// JSON as a person reads it on a terminal: the dump writes the C0 controls as escapes
// already and keeps DEL and the C1 controls as they are; those go as \u escapes too,
// which leaves the same JSON value.
std::string terminalJson(const Json& json) {
    const std::string text = json.dump(2);
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
        char escape[8];
        if (byte == 0x7F) {
            shown += "\\u007f";
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(next));
            shown += escape;
            ++at;
        } else {
            shown += text[at];
        }
    }
    return shown;
}

Json shownValue(const UserDefaults::StoredValue& entry) {
    if (entry.value) return entry.value->toDisplayJSON();
    constexpr std::size_t kShownBytes = 64;
    std::string bytes = platform::escapedBytes(entry.bytes.substr(0, kShownBytes));
    if (entry.bytes.size() > kShownBytes) bytes += "... (" + std::to_string(entry.bytes.size()) + " bytes)";
    return "<undecodable: " + entry.problem + "; stored: " + bytes + ">";
}

int read(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2 || args.size() > 3) return usage(err);
    auto suite = existingSuite(args[1], err);
    if (!suite) return 1;
    auto stored = storedValues(*suite, err);
    if (!stored) return 1;
    if (args.size() == 2) {
        Json all = Json::object();
        for (const auto& entry : *stored) all[shownKey(entry.key)] = shownValue(entry);
        out << terminalJson(all) << "\n";
        return 0;
    }
    const auto* entry = find(*stored, args[2]);
    if (!entry) {
        err << "defaults: the pair (" << platform::printable(args[1]) << ", " << platform::printable(shownKey(args[2]))
            << ") does not exist\n";
        return 1;
    }
    if (!entry->value) {
        err << "defaults: the value of " << platform::printable(shownKey(args[2]))
            << " does not decode: " << platform::printable(entry->problem)
            << " (delete it with: dorvane defaults delete " << platform::printable(args[1]) << " KEY)\n";
        return 1;
    }
    out << terminalJson(entry->value->toDisplayJSON()) << "\n";
    return 0;
}

int write(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() != 4) return usage(err);
    auto suite = UserDefaults::suite(args[1]);
    if (!suite) {
        err << "defaults: '" << args[1] << "' is not a suite name\n";
        return 1;
    }
    if (refuseForeignFile(suite, err)) return 1;
    if (args[2].empty()) {
        err << "defaults: the key is empty\n";
        return 2;
    }
    if (!platform::isValidUtf8(args[2])) {
        err << "defaults: the key is not valid UTF-8\n";
        return 2;
    }
    Json json;
    try {
        json = platform::readJsonText(args[3]);
    } catch (const platform::JsonTextError& error) {
        if (error.tooDeep())
            err << "defaults: the value nests deeper than " << platform::kMaxJsonDepth << " levels\n";
        else
            err << "defaults: the value is not JSON (a text needs its quotes: '\"text\"'): " << error.what() << "\n";
        return 2;
    }
    PropertyList value;
    try {
        value = PropertyList::fromJSON(json);
        // Arrays and dictionaries are stored as text; one too deep to read back is refused here.
        if (value.arrayValue() || value.dictionaryValue()) value.serialize();
    } catch (const std::exception& error) {
        err << "defaults: " << platform::printable(error.what()) << "\n";
        return 2;
    }
    if (!suite->set(args[2], value)) {
        err << "defaults: could not write " << platform::printable(args[2]) << " (the log says why)\n";
        return 1;
    }
    return 0;
}

// Deleting works on what is stored, whether or not it decodes.
int remove(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() < 2 || args.size() > 3) return usage(err);
    auto suite = existingSuite(args[1], err);
    if (!suite) return 1;
    if (args.size() == 3) {
        auto stored = storedValues(*suite, err);
        if (!stored) return 1;
        if (!find(*stored, args[2])) {
            err << "defaults: the pair (" << args[1] << ", " << platform::printable(shownKey(args[2]))
                << ") does not exist\n";
            return 1;
        }
        return suite->removeObject(args[2]) ? 0 : 1;
    }
    return suite->removeAllObjects() ? 0 : 1;
}

}  // namespace

int runDefaultsCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) return usage(err);
    const std::string& verb = arguments[0];
    if (verb == "read") return read(arguments, out, err);
    if (verb == "write") return write(arguments, err);
    if (verb == "delete") return remove(arguments, err);
    return usage(err);
}

}  // namespace dorvane::host
