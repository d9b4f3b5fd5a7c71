#include "core/Modules/Logger/AppEnvironment.hpp"

#include "platform/foundation/BundleInfo.hpp"
#include "platform/foundation/ProcessReset.hpp"

namespace dorvane {

AppEnvironment AppEnvironment::current() {
    // Read from the main bundle once per process (again after a process reset, which
    // may name another main bundle).
    static auto* environment = new platform::PerProcess<AppEnvironment>([] {
        auto receipt = platform::BundleInfo::appStoreReceiptURL(platform::Bundle::main());
        return receipt && receipt->lastPathComponent() == "sandboxReceipt" ? testflight : release;
    });
    return environment->get();
}

bool AppEnvironment::isTestFlight() {
    return current() == testflight;
}

bool AppEnvironment::isTestFlightOrDebug() {
    return current() == debug || current() == testflight;
}

}  // namespace dorvane
