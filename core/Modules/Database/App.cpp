#include "core/Modules/Database/App.hpp"

#include "core/Modules/Database/CSVRecord.hpp"

namespace dorvane {

using platform::Date;
using platform::Object;
using platform::Property;
using platform::PropertyValue;

App::App() : created(Date::now()) {}

App::App(std::string trackId, std::string trackName, std::optional<std::string> artworkUrl100,
         std::optional<std::string> primaryGenreName, std::optional<std::string> urlScheme)
    : App() {
    this->trackId = std::move(trackId);
    this->trackName = std::move(trackName);
    this->artworkUrl100 = std::move(artworkUrl100);
    this->primaryGenreName = std::move(primaryGenreName);
    this->urlScheme = std::move(urlScheme);
}

void App::encode(platform::KeyedEncoder& encoder) const {
    encoder.encodeIfPresent("trackId", trackId);
    encoder.encodeIfPresent("trackName", trackName);
    encoder.encodeIfPresent("artworkUrl100", artworkUrl100);
    encoder.encodeIfPresent("primaryGenreName", primaryGenreName);
    encoder.encodeIfPresent("urlScheme", urlScheme);
    encoder.encode("created", created);
    encoder.encode("isDeleted", isDeleted);
}

App App::decode(const platform::KeyedDecoder& decoder) {
    App app;
    app.trackId = decoder.decodeIfPresent<std::string>("trackId");
    app.trackName = decoder.decodeIfPresent<std::string>("trackName");
    app.artworkUrl100 = decoder.decodeIfPresent<std::string>("artworkUrl100");
    app.primaryGenreName = decoder.decodeIfPresent<std::string>("primaryGenreName");
    app.urlScheme = decoder.decodeIfPresent<std::string>("urlScheme");
    app.created = decoder.decode<Date>("created");
    app.isDeleted = decoder.decode<bool>("isDeleted");
    return app;
}

std::string App::csvColumns() {
    return "trackId,trackName,artworkUrl100,primaryGenreName";
}

std::string App::csvRecord() const {
    if (!trackId || !trackName || !artworkUrl100 || !primaryGenreName) return {};
    return csv::bare(*trackId) + "," + csv::quoted(*trackName) + "," + csv::bare(*artworkUrl100) + "," +
           csv::quoted(*primaryGenreName);
}

std::shared_ptr<const platform::ObjectSchema> App::objectSchema() {
    static const auto schema = std::make_shared<const platform::ObjectSchema>(
        "App", primaryKey(),
        std::vector<Property>{
            Property::string("trackId").optional(),
            Property::string("trackName").optional(),
            Property::string("artworkUrl100").optional(),
            Property::string("primaryGenreName").optional(),
            Property::string("urlScheme").optional(),
            Property::date("created").withDefault([] { return PropertyValue(Date::now()); }),
            Property::boolean("isDeleted"),
        });
    return schema;
}

Object App::toObject() const {
    Object object(objectSchema());
    object.setValue("trackId", trackId);
    object.setValue("trackName", trackName);
    object.setValue("artworkUrl100", artworkUrl100);
    object.setValue("primaryGenreName", primaryGenreName);
    object.setValue("urlScheme", urlScheme);
    object.setValue("created", created);
    object.setValue("isDeleted", isDeleted);
    return object;
}

App App::fromObject(const Object& object) {
    App app{Blank{}};
    app.trackId = object.get<std::optional<std::string>>("trackId");
    app.trackName = object.get<std::optional<std::string>>("trackName");
    app.artworkUrl100 = object.get<std::optional<std::string>>("artworkUrl100");
    app.primaryGenreName = object.get<std::optional<std::string>>("primaryGenreName");
    app.urlScheme = object.get<std::optional<std::string>>("urlScheme");
    app.created = object.get<Date>("created");
    app.isDeleted = object.get<bool>("isDeleted");
    return app;
}

namespace {
const platform::RegisterObjectClass<App> appRegistration;
}  // namespace

}  // namespace dorvane
