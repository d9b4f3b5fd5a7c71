#include "catalogues/apps/CorvennaBundle.hpp"

#include <filesystem>
#include <map>
#include <mutex>

namespace dorvane::MyBundle {

const std::string& libraryBundleIdentifier() {
    static const std::string identifier = "app.dorvane.Corvenna";
    return identifier;
}

platform::Bundle libraryBundle() {
    if (auto registered = platform::Bundle::forIdentifier(libraryBundleIdentifier())) return *registered;
    return platform::Bundle(libraryBundleIdentifier(),
                            platform::Bundle::shippedResourcePath(libraryBundleIdentifier()));
}

namespace {
// The folder is looked for on every use; an opened folder keeps its parsed
// tables, as the platform keeps an opened bundle.
std::optional<platform::Bundle> nestedBundle(const std::string& name) {
    const auto code = libraryBundle();
    if (code.resourcePath().empty()) return std::nullopt;
    const auto path = code.resourcePath() / (name + ".bundle");
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) return std::nullopt;
    static std::mutex mutex;
    static std::map<std::filesystem::path, platform::Bundle> opened;
    std::lock_guard lock(mutex);
    auto found = opened.find(path);
    if (found == opened.end())
        found = opened.emplace(path, platform::Bundle(libraryBundleIdentifier() + "." + name, path)).first;
    return found->second;
}
}  // namespace

std::optional<platform::Bundle> stringsBundle() {
    return nestedBundle("CorvennaStrings");
}

std::optional<platform::Bundle> assetsBundle() {
    return nestedBundle("CorvennaAssets");
}

}  // namespace dorvane::MyBundle
