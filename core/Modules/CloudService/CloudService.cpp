#include "core/Modules/CloudService/CloudService.hpp"

#include "core/Modules/Logger/Log.hpp"

namespace dorvane {

void CloudService::start() {
    log().debug("☁️ Cloud sync is not part of this build yet");
}

}  // namespace dorvane
