#include "platform/objectstore/Configuration.hpp"

#include <mutex>

namespace platform {
namespace {

struct DefaultConfiguration {
    std::mutex mutex;
    ObjectStoreConfiguration configuration;
};

DefaultConfiguration& defaultSlot() {
    static auto* slot = new DefaultConfiguration;  // never destroyed: stores may open during exit
    return *slot;
}

}  // namespace

std::vector<std::filesystem::path> ObjectStoreConfiguration::companionFiles(const std::filesystem::path& file) {
    return {file.string() + "-wal", file.string() + "-shm"};
}

ObjectStoreConfiguration ObjectStoreConfiguration::defaultConfiguration() {
    auto& slot = defaultSlot();
    std::lock_guard lock(slot.mutex);
    return slot.configuration;
}

void ObjectStoreConfiguration::setDefaultConfiguration(ObjectStoreConfiguration configuration) {
    auto& slot = defaultSlot();
    std::lock_guard lock(slot.mutex);
    slot.configuration = std::move(configuration);
}

}  // namespace platform
