#include "platform/foundation/Container.hpp"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace platform {
namespace {
std::mutex rootMutex;
std::optional<std::filesystem::path> overrideRoot;

std::filesystem::path ensure(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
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
    return std::filesystem::temp_directory_path() / "dorvane";
}

void Container::setRoot(const std::filesystem::path& root) {
    std::lock_guard lock(rootMutex);
    overrideRoot = root;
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
