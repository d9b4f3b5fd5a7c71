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

// "zh-Hans-CN" -> zh-Hans-CN, zh-Hans, zh; then en and Base, as bundles look up strings.
std::vector<std::string> localizationOrder(const std::vector<std::string>& languages) {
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
    for (const auto& language : localizationOrder(SystemInfo::preferredLanguages())) {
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
