#include "core/Modules/Database/AppStructure.hpp"

#include <algorithm>

#include "core/Extensions/AppInfo.hpp"
#include "shared/Localization.hpp"

namespace dorvane {

using SystemApp = AppStructure::SystemAppWithoutID;

namespace {

struct SystemAppEntry {
    const char* bundleId;
    const char* nameKey;
    const char* genre;
    const char* urlScheme;
};

constexpr SystemAppEntry systemApps[] = {
    {"com.apple.mobilesafari", "Whitelist.App.Safari", "Utilities", "https://dorvane.app/blog/whitelist-safari-launch"},
    {"com.apple.MobileSMS", "Whitelist.App.Message", "Utilities", "sms://"},
    {"com.apple.Health", "Whitelist.App.Health", "Health & Fitness", "x-apple-health://"},
    {"com.apple.mobileslideshow", "Whitelist.App.Photos", "Photo & Video", "photos-redirect://"},
    {"com.apple.AppStore", "Whitelist.App.AppStore", "Utilities", "itms-apps://"},
};

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Store track ids. Music (1108187390) and Maps (915056765) come with the device;
// the other apps are the ones users most often keep reachable while focusing.
const std::vector<std::string> defaultIdsInChina = {"1108187390", "414478124", "461703208"};
const std::vector<std::string> defaultIdsElsewhere = {"1108187390", "915056765", "324684580"};

const std::vector<std::string> recommendedIdsInChina = {
    "1108187390", "414478124",  "461703208", "333206289",  "930368978", "452186370",  "590338362", "414603431",
    "353115739",  "1484048379", "952059546", "1431522210", "952694580", "1087897068", "444934666", "423084029",
    "554499054",  "866450515",  "302584613", "570060128",  "546505307", "571800810",  "493145008",
};
const std::vector<std::string> recommendedIdsElsewhere = {
    "1108187390", "915056765",  "324684580", "310633997", "585027354", "422689480", "909319292",  "618783545",
    "546505307",  "1113153706", "951937596", "327630330", "302584613", "570060128", "1232780281", "493145008",
    "571800810",  "281796108",  "572688855", "414706506", "379693831", "866450515",
};

}  // namespace

std::optional<SystemApp> SystemApp::fromRawValue(std::string_view rawValue) {
    for (Value value : {safari, message, health, photos, appStore})
        if (rawValue == systemApps[value].bundleId) return SystemApp(value);
    return std::nullopt;
}

const char* SystemApp::rawValue() const {
    return systemApps[value_].bundleId;
}

AppStructure SystemApp::appStructure() const {
    const SystemAppEntry& entry = systemApps[value_];
    AppStructure app;
    app.trackIdInNumber = 0;
    app.bundleId = entry.bundleId;
    app.trackName = localized(entry.nameKey);
    app.supportedDevices = std::vector<std::string>{"iPhone", "iPad"};
    app.primaryGenreNameInEnglish = entry.genre;
    app.urlScheme = entry.urlScheme;
    return app;
}

AppStructure AppStructure::withUrlScheme(const AppStructure& app, std::optional<std::string> urlScheme) {
    AppStructure copy = app;
    copy.urlScheme = std::move(urlScheme);
    return copy;
}

std::string AppStructure::trackId() const {
    return trackIdInNumber < 1 ? bundleId : std::to_string(trackIdInNumber);
}

std::optional<std::string> AppStructure::primaryGenreName() const {
    if (!primaryGenreNameInEnglish) return std::nullopt;
    return localized(*primaryGenreNameInEnglish);
}

std::string AppStructure::subtitle() const {
    const std::string genre = primaryGenreName().value_or("Unknown");
    if (!supportedDevices || supportedDevices->empty()) return genre;
    const auto names = [this](std::string_view prefix) {
        return std::any_of(supportedDevices->begin(), supportedDevices->end(),
                           [prefix](const std::string& device) { return startsWith(device, prefix); });
    };
    return names("iPad") && !names("iPhone") ? genre + " (iPad)" : genre;
}

void AppStructure::encode(platform::KeyedEncoder& encoder) const {
    encoder.encode("trackId", trackIdInNumber);
    encoder.encode("bundleId", bundleId);
    encoder.encode("trackName", trackName);
    encoder.encodeIfPresent("artworkUrl100", artworkUrl100);
    encoder.encodeIfPresent("supportedDevices", supportedDevices);
    encoder.encodeIfPresent("primaryGenreName", primaryGenreNameInEnglish);
    encoder.encodeIfPresent("urlScheme", urlScheme);
}

AppStructure AppStructure::decode(const platform::KeyedDecoder& decoder) {
    AppStructure app;
    app.trackIdInNumber = decoder.decode<std::int64_t>("trackId");
    app.bundleId = decoder.decode<std::string>("bundleId");
    app.trackName = decoder.decode<std::string>("trackName");
    app.artworkUrl100 = decoder.decodeIfPresent<std::string>("artworkUrl100");
    app.supportedDevices = decoder.decodeIfPresent<std::vector<std::string>>("supportedDevices");
    app.primaryGenreNameInEnglish = decoder.decodeIfPresent<std::string>("primaryGenreName");
    app.urlScheme = decoder.decodeIfPresent<std::string>("urlScheme");
    return app;
}

// Chosen by the region flag, which is read once per process (again after a process reset).
const std::vector<std::string>& AppStructure::defaultAppIds() {
    return AppInfo::isAtChina() ? defaultIdsInChina : defaultIdsElsewhere;
}

const std::vector<std::string>& AppStructure::recommendAppIds() {
    return AppInfo::isAtChina() ? recommendedIdsInChina : recommendedIdsElsewhere;
}

const std::vector<std::string>& AppStructure::systemAppIds() {
    static const std::vector<std::string> ids = {
        "com.apple.mobilesafari",
        "com.apple.MobileSMS",
        "1108187390",
        "915056765",
        "1108185179",
        "1108187098",
        "1110145109",
        "1108187841",
        "1069513131",
        "1069511488",
        "com.apple.AppStore",
        "1584215688",
        "com.apple.mobileslideshow",
        "com.apple.Health",
    };
    return ids;
}

}  // namespace dorvane
