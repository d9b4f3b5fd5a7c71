#pragma once
// How an app enters the allowed-apps list: its description as an App Store lookup
// gives it (plus an optional URL scheme that opens it), the five system apps that
// have no store entry of their own, and the lists of apps offered by default and
// as recommendations. Plain values; the lists are chosen once per process and may
// be read from any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/KeyedCoding.hpp"

namespace dorvane {

struct AppStructure {
    // A system app, named by its bundle identifier.
    class SystemAppWithoutID {
    public:
        enum Value { safari, message, health, photos, appStore };

        constexpr SystemAppWithoutID(Value value) : value_(value) {}
        // Exact match of the five bundle identifiers; none otherwise.
        static std::optional<SystemAppWithoutID> fromRawValue(std::string_view rawValue);
        const char* rawValue() const;
        constexpr operator Value() const { return value_; }
        // Track id 0, this bundle id, the localised "Whitelist.App.<Name>", no
        // artwork, "iPhone" and "iPad", its genre and the URL that opens it.
        AppStructure appStructure() const;

    private:
        Value value_;
    };

    std::int64_t trackIdInNumber = 0;                          // "trackId"
    std::string bundleId;                                      // "bundleId"
    std::string trackName;                                     // "trackName"
    std::optional<std::string> artworkUrl100;                  // "artworkUrl100"
    std::optional<std::vector<std::string>> supportedDevices;  // "supportedDevices": device model names
    std::optional<std::string> primaryGenreNameInEnglish;      // "primaryGenreName"
    std::optional<std::string> urlScheme;                      // "urlScheme"

    // A copy of `app` with the URL scheme replaced.
    static AppStructure withUrlScheme(const AppStructure& app, std::optional<std::string> urlScheme);

    // The bundle id when trackIdInNumber is below 1, else its decimal text: the
    // stored App's primary key.
    std::string trackId() const;
    // The localised genre; none without one.
    std::optional<std::string> primaryGenreName() const;
    // The localised genre (or "Unknown"), followed by " (iPad)" when the supported
    // devices name an iPad and no iPhone.
    std::string subtitle() const;

    // The three required keys always, the others when present; decoding requires
    // "trackId" (integer), "bundleId" and "trackName" (DecodingError otherwise).
    void encode(platform::KeyedEncoder& encoder) const;
    static AppStructure decode(const platform::KeyedDecoder& decoder);

    // Ids are decimal store track ids or, for the system apps, bundle identifiers.
    // The default and recommended lists depend on AppInfo::isAtChina().
    static const std::vector<std::string>& defaultAppIds();    // three
    static const std::vector<std::string>& recommendAppIds();  // 23 in China, 22 elsewhere
    static const std::vector<std::string>& systemAppIds();     // fourteen, the same everywhere

    bool operator==(const AppStructure&) const = default;
};

}  // namespace dorvane
