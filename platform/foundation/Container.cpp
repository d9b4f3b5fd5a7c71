#include "platform/foundation/Container.hpp"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/UserDefaults.hpp"

namespace platform {
namespace {
std::mutex rootMutex;
std::optional<std::filesystem::path> overrideRoot;

std::filesystem::path ensure(const std::filesystem::path& path) {
    PrivateFiles::createFolders(path);
    return path;
}
}  // namespace

std::filesystem::path Container::root() {
    {
        std::lock_guard lock(rootMutex);
        if (overrideRoot) return *overrideRoot;
    }
    if (const char* home = std::getenv("DORVANE_HOME"); home && *home) return home;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "dorvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "dorvane";
    // A shared fallback (a fixed folder in the temporary folder) could be made or
    // swapped by another local user before us; without a home there is no safe place.
    throw NoRootError(
        "no home folder: set HOME, XDG_DATA_HOME or DORVANE_HOME to say where the system keeps its files");
}

void Container::setRoot(const std::filesystem::path& root) {
    if (root.empty()) throw std::invalid_argument("the container root cannot be empty");
    {
        std::lock_guard lock(rootMutex);
        // Absolute, so that a later change of the working folder does not move it.
        overrideRoot = std::filesystem::absolute(root);
    }
    UserDefaults::rootDidChange();
}

bool Container::isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

static void requirePlain(const std::string& name, const char* what) {
    if (!Container::isPlainName(name)) throw std::invalid_argument(std::string("invalid ") + what + ": " + name);
}

std::filesystem::path Container::appGroup(const std::string& groupIdentifier) {
    requirePlain(groupIdentifier, "app group identifier");
    return ensure(root() / groupIdentifier);
}

std::filesystem::path Container::application(const std::string& bundleIdentifier) {
    requirePlain(bundleIdentifier, "bundle identifier");
    return ensure(root() / bundleIdentifier);
}

std::filesystem::path Container::system(const std::string& area) {
    requirePlain(area, "system area");
    return ensure(root() / "System" / area);
}

}  // namespace platform
