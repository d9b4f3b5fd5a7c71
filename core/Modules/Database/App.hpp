#pragma once
// An allowed app: one entry of the list of apps that stay reachable while a focus
// runs, with the App Store fields that show it and the URL scheme that opens it.
// Stored record (class "App", primary key "trackId"); it stays on the device.
// Plain value; read it where it was fetched.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/KeyedCoding.hpp"
#include "platform/objectstore/Object.hpp"

namespace dorvane {

class App {
public:
    // Every text absent, created now, not deleted.
    App();
    // From App(): the five fields.
    App(std::string trackId, std::string trackName, std::optional<std::string> artworkUrl100,
        std::optional<std::string> primaryGenreName, std::optional<std::string> urlScheme);

    static const char* primaryKey() { return "trackId"; }

    std::optional<std::string> trackId;  // the App Store identifier, as text
    std::optional<std::string> trackName;
    std::optional<std::string> artworkUrl100;
    std::optional<std::string> primaryGenreName;
    std::optional<std::string> urlScheme;
    platform::Date created;
    bool isDeleted = false;

    void setUrlScheme(std::optional<std::string> scheme) { urlScheme = std::move(scheme); }

    // Keys in property order; the texts only when present, created and isDeleted
    // always (and required when decoding: DecodingError otherwise).
    void encode(platform::KeyedEncoder& encoder) const;
    static App decode(const platform::KeyedDecoder& decoder);

    // "trackId,trackName,artworkUrl100,primaryGenreName"
    static std::string csvColumns();
    // trackId,"trackName",artworkUrl100,"primaryGenreName"; empty when one is absent.
    std::string csvRecord() const;

    static std::shared_ptr<const platform::ObjectSchema> objectSchema();
    platform::Object toObject() const;
    static App fromObject(const platform::Object& object);

    bool operator==(const App&) const = default;

private:
    struct Blank {};
    explicit App(Blank) {}
};

}  // namespace dorvane
