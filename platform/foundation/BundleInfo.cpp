#include "platform/foundation/BundleInfo.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/foundation/Log.hpp"
#include "platform/foundation/SystemInfo.hpp"

namespace platform {
namespace {

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return std::nullopt;
    std::ostringstream buffer;
    buffer << stream.rdbuf();
    return buffer.str();
}


}  // namespace

PlistDictionary BundleInfo::infoDictionary(const Bundle& bundle) {
    if (bundle.resourcePath().empty()) return {};
    auto path = bundle.resourcePath() / "Info.json";
    auto text = readFile(path);
    if (!text) return {};
    try {
        auto json = nlohmann::ordered_json::parse(*text);
        if (json.is_object()) {
            PropertyList value = PropertyList::fromJSON(json);
            if (const PlistDictionary* dictionary = value.dictionaryValue()) return *dictionary;
        }
        SystemLog::write(LogLevel::warning, "information file " + path.string() + " is not a JSON object");
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::warning, "information file " + path.string() + ": " + error.what());
    }
    return {};
}

PlistDictionary BundleInfo::localizedInfoDictionary(const Bundle& bundle) {
    if (bundle.resourcePath().empty()) return {};
    for (const auto& language : Bundle::localizationOrder(SystemInfo::preferredLanguages())) {
        if (language.find('/') != std::string::npos || language.find("..") != std::string::npos) continue;
        auto text = readFile(bundle.resourcePath() / (language + ".lproj") / "InfoPlist.strings");
        if (!text) continue;
        StringsTable table = StringsTable::parse(*text);
        if (table.error) SystemLog::write(LogLevel::warning, "InfoPlist.strings of " + language + ": " + *table.error);
        PlistDictionary dictionary;
        for (auto& [key, value] : table.entries) dictionary.emplace(key, PropertyList(value));
        return dictionary;
    }
    return {};
}

std::optional<URL> BundleInfo::appStoreReceiptURL(const Bundle& bundle) {
    if (bundle.resourcePath().empty()) return std::nullopt;
    for (const char* name : {"sandboxReceipt", "receipt"}) {
        auto path = bundle.resourcePath() / "StoreKit" / name;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) return URL::fileURL(path);
    }
    return std::nullopt;
}

}  // namespace platform
