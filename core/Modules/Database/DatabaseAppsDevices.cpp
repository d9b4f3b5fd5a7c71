#include "core/Modules/Database/DatabaseAppsDevices.hpp"

#include <algorithm>

#include "core/Modules/Database/DatabaseInternal.hpp"
#include "core/Modules/Database/StoreWrites.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/SystemInfo.hpp"

namespace dorvane::Database {

using detail::openStore;
using platform::Object;
using platform::ObjectStore;

namespace {

// The live record of the running device, as stored (the first when several match).
std::optional<Object> currentDeviceObject(ObjectStore& store) {
    return store.objects<Device>().filter("isDeleted != true && id == %@", Settings::deviceId()).first();
}

// The store for an operation whose first opening may fail quietly.
std::shared_ptr<ObjectStore> openStoreOrNone() {
    try {
        return openStore();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

std::vector<std::string> getApps() {
    auto store = openStore();
    std::vector<std::string> ids;
    for (const auto& value : store->objects<App>().filter("isDeleted != true").sorted("created").values("trackId"))
        if (auto id = value.getIf<std::string>()) ids.push_back(*id);
    return ids;
}

std::optional<App> getApp(const std::string& id) {
    auto store = openStore();
    store->refresh();
    return store->object<App>(id);
}

std::string addApp(const AppStructure& data) {
    App app(data.trackId(), data.trackName, data.artworkUrl100, data.primaryGenreName(), data.urlScheme);
    auto store = openStore();
    StoreWrites::add(*store, app);
    StoreLog::write([&] { return StoreLog::addApp(*app.trackId, *app.trackName); });
    return *app.trackId;
}

void deleteApp(const std::string& id) {
    auto store = openStore();
    store->refresh();
    auto app = store->object(App::objectSchema()->className(), id);
    if (!app) return;
    // Apps are not synced: their removal tells no observer.
    StoreWrites::markDeleted(*store, *app, platform::CommitOptions{{}, true});
    StoreLog::write([&] { return StoreLog::deleteApp(id); });
}

std::optional<Device> getCurrentDevice() {
    auto store = openStore();
    auto device = currentDeviceObject(*store);
    if (!device) return std::nullopt;
    return Device::fromObject(*device);
}

void createCurrentDeviceIfNeeded() {
    auto store = openStore();
    if (currentDeviceObject(*store)) return;
    StoreWrites::add(*store, Device(Settings::deviceId(), platform::SystemInfo::device().name));
}

std::optional<std::string> setCurrentDeviceLastSyncDate(platform::Date date) {
    auto store = openStoreOrNone();
    if (!store) return std::nullopt;
    auto device = currentDeviceObject(*store);
    if (!device) return std::nullopt;
    std::string id = detail::textId(*device).value_or(Settings::deviceId());
    StoreLog::write([&] { return StoreLog::editDeviceLastSyncDate(id, date); });
    // The sync's own bookkeeping: it must not set off another push.
    StoreWrites::setLastSyncDate(*openStore(), *device, date, platform::CommitOptions{{}, true});
    return id;
}

std::optional<std::string> setCurrentDeviceRelation(const std::string& with, bool isRelated) {
    auto store = openStoreOrNone();
    if (!store) return std::nullopt;
    auto object = currentDeviceObject(*store);
    if (!object) return std::nullopt;
    std::string id = detail::textId(*object).value_or(Settings::deviceId());
    StoreLog::write([&] { return StoreLog::editDeviceRelation(id, with, isRelated); });
    Device device = Device::fromObject(*object);
    if (isRelated) {
        device.addRelatedDeviceId(with);
    } else if (auto found = std::find(device.deviceIds.begin(), device.deviceIds.end(), with);
               found != device.deviceIds.end()) {
        device.deviceIds.erase(found);
    }
    auto writer = openStore();
    writer->write([&] { writer->setValue(*object, "deviceIds", device.deviceIds); });
    return id;
}

std::optional<std::vector<std::string>> getDevicesRelatedToCurrentDevice() {
    auto store = openStore();
    auto device = currentDeviceObject(*store);
    if (!device) return std::nullopt;
    return device->get<std::vector<std::string>>("deviceIds");
}

std::vector<std::string> getDevices() {
    auto store = openStore();
    return detail::ids(store->objects<Device>().filter("isDeleted != true"));
}

std::optional<Device> getDevice(const std::string& id) {
    auto store = openStore();
    auto device = store->object<Device>(id);
    if (!device || device->isDeleted) return std::nullopt;
    return device;
}

}  // namespace dorvane::Database
