#include "host/DefaultsCommand.hpp"

#include <filesystem>
#include <ostream>

#include "platform/foundation/KeyedCoding.hpp"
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
    return suite;
}

int read(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2 || args.size() > 3) return usage(err);
    auto suite = existingSuite(args[1], err);
    if (!suite) return 1;
    if (args.size() == 2) {
        Json all = Json::object();
        for (const auto& [key, value] : suite->dictionaryRepresentation()) all[key] = value.toDisplayJSON();
        out << all.dump(2) << "\n";
        return 0;
    }
    auto value = suite->object(args[2]);
    if (!value) {
        err << "defaults: the pair (" << args[1] << ", " << args[2] << ") does not exist\n";
        return 1;
    }
    out << value->toDisplayJSON().dump(2) << "\n";
    return 0;
}

int write(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() != 4) return usage(err);
    auto suite = UserDefaults::suite(args[1]);
    if (!suite) {
        err << "defaults: '" << args[1] << "' is not a suite name\n";
        return 1;
    }
    Json json = Json::parse(args[3], nullptr, false);
    if (json.is_discarded()) {
        err << "defaults: the value is not JSON (a text needs its quotes: '\"text\"')\n";
        return 2;
    }
    PropertyList value;
    try {
        value = PropertyList::fromJSON(json);
    } catch (const std::exception& error) {
        err << "defaults: " << error.what() << "\n";
        return 2;
    }
    if (!suite->set(args[2], value)) {
        err << "defaults: could not write " << args[2] << "\n";
        return 1;
    }
    return 0;
}

int remove(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() < 2 || args.size() > 3) return usage(err);
    auto suite = existingSuite(args[1], err);
    if (!suite) return 1;
    if (args.size() == 3) {
        if (!suite->object(args[2])) {
            err << "defaults: the pair (" << args[1] << ", " << args[2] << ") does not exist\n";
            return 1;
        }
        return suite->removeObject(args[2]) ? 0 : 1;
    }
    bool ok = true;
    for (const auto& [key, value] : suite->dictionaryRepresentation()) ok = suite->removeObject(key) && ok;
    return ok ? 0 : 1;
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
