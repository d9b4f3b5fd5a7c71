#include "platform/widgetkit/Timeline.hpp"

namespace platform {

std::string TimelineReloadPolicy::description() const {
    switch (kind_) {
        case Kind::atEnd:
            return "atEnd";
        case Kind::never:
            return "never";
        case Kind::after:
            return "after " + date_->description();
    }
    return "atEnd";
}

}  // namespace platform
