#pragma once
// The base of a shield-configuration extension: the system asks it how the shield
// over a blocked application or web domain (in an app category or not) should
// look. The defaults answer with the system's own shield (every field left out).
// Called on the thread the system asks on, one request at a time.
#include "platform/screentime/FamilyActivitySelection.hpp"
#include "platform/screentime/ShieldConfiguration.hpp"

namespace platform {

class ShieldConfigurationDataSource {
public:
    virtual ~ShieldConfigurationDataSource() = default;
    virtual ShieldConfiguration configuration(const Application&) { return {}; }
    virtual ShieldConfiguration configuration(const Application&, const ActivityCategory&) { return {}; }
    virtual ShieldConfiguration configuration(const WebDomain&) { return {}; }
    virtual ShieldConfiguration configuration(const WebDomain&, const ActivityCategory&) { return {}; }
};

}  // namespace platform
