#include "catalogues/quotes/QuilmetStrings.hpp"

#include <filesystem>
#include <map>
#include <mutex>

namespace dorvane::QuilmetStrings {

const std::string& libraryBundleIdentifier() {
    static const std::string identifier = "app.dorvane.Quilmet";
    return identifier;
}

platform::Bundle libraryBundle() {
    if (auto registered = platform::Bundle::forIdentifier(libraryBundleIdentifier())) return *registered;
    return platform::Bundle(libraryBundleIdentifier(),
                            platform::Bundle::shippedResourcePath(libraryBundleIdentifier()));
}

std::optional<platform::Bundle> stringsBundle() {
    const auto code = libraryBundle();
    if (code.resourcePath().empty()) return std::nullopt;
    const auto path = code.resourcePath() / "QuilmetStrings.bundle";
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) return std::nullopt;
    // The folder is looked for on every call; the parsed tables of a folder are
    // kept, as the platform keeps an opened bundle.
    static std::mutex mutex;
    static std::map<std::filesystem::path, platform::Bundle> opened;
    std::lock_guard lock(mutex);
    auto found = opened.find(path);
    if (found == opened.end())
        found = opened.emplace(path, platform::Bundle(libraryBundleIdentifier() + ".strings", path)).first;
    return found->second;
}

std::string localized(const std::string& key) {
    auto strings = stringsBundle();
    if (!strings) return key;
    return strings->localizedString(key, key, std::string("Quote"));
}

}  // namespace dorvane::QuilmetStrings
