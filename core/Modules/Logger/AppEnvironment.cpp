#include "core/Modules/Logger/AppEnvironment.hpp"

#include "platform/foundation/BundleInfo.hpp"

namespace dorvane {

AppEnvironment AppEnvironment::current() {
    static const AppEnvironment environment = [] {
        auto receipt = platform::BundleInfo::appStoreReceiptURL(platform::Bundle::main());
        return receipt && receipt->lastPathComponent() == "sandboxReceipt" ? testflight : release;
    }();
    return environment;
}

bool AppEnvironment::isTestFlight() {
    return current() == testflight;
}

bool AppEnvironment::isTestFlightOrDebug() {
    return current() == debug || current() == testflight;
}

}  // namespace dorvane
