#include "platform/intents/INExtension.hpp"

namespace platform {

std::shared_ptr<INHandler> INExtension::handler(const INIntent&) const {
    return nullptr;
}

}  // namespace platform
