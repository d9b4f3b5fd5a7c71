/*
 * Maps a device's model identifier to a model name through a fixed, position-indexed table of iPod
 * touch, iPhone and iPad models. identifier() keeps the raw identifier and decides whether it
 * names a simulator; for a simulator it looks up the simulated identifier instead. The match is
 * stored as a position into allModels() rather than as a copy of the entry. current() feeds it the
 * system's identifier and, for a simulator, the SIMULATOR_MODEL_IDENTIFIER environment variable.
 * description() and isPad() read back through that position, so both depend on the table order
 * never changing.
 */
#include "platform/foundation/DeviceModels.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/SystemInfo.hpp"

namespace platform {

// A function-local static, built once on the first call and never rebuilt; the language makes that
// first initialization happen once even with concurrent callers. Each entry lists every identifier
// that maps to the model, and isPad is set only on the rows at positions 47 to 56.
const std::vector<DeviceModelEntry>& DeviceModel::allModels() {
    // Callers rely on positions (the island table of the phones 36 to 45), so new
    // models go at the end only.
    static const std::vector<DeviceModelEntry> models = {
        {"iPod touch (5th generation)", {"iPod5,1"}},                               // 0
        {"iPod touch (6th generation)", {"iPod7,1"}},                               // 1
        {"iPod touch (7th generation)", {"iPod9,1"}},                               // 2
        {"iPhone 4", {"iPhone3,1", "iPhone3,2", "iPhone3,3"}},                      // 3
        {"iPhone 4s", {"iPhone4,1"}},                                               // 4
        {"iPhone 5", {"iPhone5,1", "iPhone5,2"}},                                   // 5
        {"iPhone 5c", {"iPhone5,3", "iPhone5,4"}},                                  // 6
        {"iPhone 5s", {"iPhone6,1", "iPhone6,2"}},                                  // 7
        {"iPhone 6", {"iPhone7,2"}},                                                // 8
        {"iPhone 6 Plus", {"iPhone7,1"}},                                           // 9
        {"iPhone 6s", {"iPhone8,1"}},                                               // 10
        {"iPhone 6s Plus", {"iPhone8,2"}},                                          // 11
        {"iPhone 7", {"iPhone9,1", "iPhone9,3"}},                                   // 12
        {"iPhone 7 Plus", {"iPhone9,2", "iPhone9,4"}},                              // 13
        {"iPhone SE", {"iPhone8,4"}},                                               // 14
        {"iPhone 8", {"iPhone10,1", "iPhone10,4"}},                                 // 15
        {"iPhone 8 Plus", {"iPhone10,2", "iPhone10,5"}},                            // 16
        {"iPhone X", {"iPhone10,3", "iPhone10,6"}},                                 // 17
        {"iPhone XS", {"iPhone11,2"}},                                              // 18
        {"iPhone XS Max", {"iPhone11,4", "iPhone11,6"}},                            // 19
        {"iPhone XR", {"iPhone11,8"}},                                              // 20
        {"iPhone 11", {"iPhone12,1"}},                                              // 21
        {"iPhone 11 Pro", {"iPhone12,3"}},                                          // 22
        {"iPhone 11 Pro Max", {"iPhone12,5"}},                                      // 23
        {"iPhone SE (2nd generation)", {"iPhone12,8"}},                             // 24
        {"iPhone 12 mini", {"iPhone13,1"}},                                         // 25
        {"iPhone 12", {"iPhone13,2"}},                                              // 26
        {"iPhone 12 Pro", {"iPhone13,3"}},                                          // 27
        {"iPhone 12 Pro Max", {"iPhone13,4"}},                                      // 28
        {"iPhone 13 mini", {"iPhone14,4"}},                                         // 29
        {"iPhone 13", {"iPhone14,5"}},                                              // 30
        {"iPhone 13 Pro", {"iPhone14,2"}},                                          // 31
        {"iPhone 13 Pro Max", {"iPhone14,3"}},                                      // 32
        {"iPhone SE (3rd generation)", {"iPhone14,6"}},                             // 33
        {"iPhone 14", {"iPhone14,7"}},                                              // 34
        {"iPhone 14 Plus", {"iPhone14,8"}},                                         // 35
        {"iPhone 14 Pro", {"iPhone15,2"}},                                          // 36
        {"iPhone 14 Pro Max", {"iPhone15,3"}},                                      // 37
        {"iPhone 15", {"iPhone15,4"}},                                              // 38
        {"iPhone 15 Plus", {"iPhone15,5"}},                                         // 39
        {"iPhone 15 Pro", {"iPhone16,1"}},                                          // 40
        {"iPhone 15 Pro Max", {"iPhone16,2"}},                                      // 41
        {"iPhone 16", {"iPhone17,3"}},                                              // 42
        {"iPhone 16 Plus", {"iPhone17,4"}},                                         // 43
        {"iPhone 16 Pro", {"iPhone17,1"}},                                          // 44
        {"iPhone 16 Pro Max", {"iPhone17,2"}},                                      // 45
        {"iPhone 16e", {"iPhone17,5"}},                                             // 46
        {"iPad (9th generation)", {"iPad12,1", "iPad12,2"}, true},                  // 47
        {"iPad (10th generation)", {"iPad13,18", "iPad13,19"}, true},               // 48
        {"iPad Air (5th generation)", {"iPad13,16", "iPad13,17"}, true},            // 49
        {"iPad mini (6th generation)", {"iPad14,1", "iPad14,2"}, true},             // 50
        {"iPad Pro (11-inch) (4th generation)", {"iPad14,3", "iPad14,4"}, true},    // 51
        {"iPad Pro (12.9-inch) (6th generation)", {"iPad14,5", "iPad14,6"}, true},  // 52
        {"iPad Air 11-inch (M2)", {"iPad14,8", "iPad14,9"}, true},                  // 53
        {"iPad Air 13-inch (M2)", {"iPad14,10", "iPad14,11"}, true},                // 54
        {"iPad Pro 11-inch (M4)", {"iPad16,3", "iPad16,4"}, true},                  // 55
        {"iPad Pro 13-inch (M4)", {"iPad16,5", "iPad16,6"}, true},                  // 56
    };
    // Returned by reference, so no copy of the table is made per call.
    return models;
}

bool DeviceModel::isSimulatorIdentifier(std::string_view modelIdentifier) {
    // Only these three exact strings count. Any other identifier, an empty one included, is
    // treated as real hardware.
    return modelIdentifier == "arm64" || modelIdentifier == "x86_64" || modelIdentifier == "i386";
}

DeviceModel DeviceModel::identifier(std::string_view modelIdentifier, std::optional<std::string> simulatedIdentifier) {
    DeviceModel device;
    // The raw identifier is kept even for a simulator, so description() can show it when the
    // lookup fails.
    device.identifier_ = std::string(modelIdentifier);
    device.simulator_ = isSimulatorIdentifier(modelIdentifier);
    std::string_view looked = modelIdentifier;
    if (device.simulator_) {
        // A simulator with no simulated identifier returns with no position, so description()
        // gives "Unknown (arm64)" and isPad() is false.
        if (!simulatedIdentifier) return device;
        looked = *simulatedIdentifier;
    }
    const auto& models = allModels();
    // Linear scan in table order: the first entry listing the identifier wins, and an identifier
    // listed nowhere leaves position_ empty. For example, "iPhone15,2" stops at position 36.
    for (std::size_t i = 0; i < models.size(); ++i) {
        const auto& ids = models[i].identifiers;
        // Exact string comparison: "iphone15,2", or the identifier with a trailing space, does not
        // match.
        if (std::find(ids.begin(), ids.end(), looked) != ids.end()) {
            device.position_ = i;
            break;
        }
    }
    return device;
}

DeviceModel DeviceModel::current() {
    std::string identifier = SystemInfo::device().modelIdentifier;
    std::optional<std::string> simulated;
    // The environment variable is read only when the system identifier is a simulator's, so on
    // hardware a stray SIMULATOR_MODEL_IDENTIFIER is ignored. When it is unset, getenv returns
    // null, simulated stays empty and the device is unknown.
    if (isSimulatorIdentifier(identifier)) {
        if (const char* value = std::getenv("SIMULATOR_MODEL_IDENTIFIER")) simulated = value;
    }
    return DeviceModel::identifier(identifier, simulated);
}

std::string DeviceModel::description() const {
    // With no position the identifier is shown as it was given, e.g. "Unknown (iPhone99,1)". An
    // unmatched simulator shows its architecture, "Unknown (x86_64)".
    if (!position_) return "Unknown (" + identifier_ + ")";
    const std::string& name = allModels()[*position_].name;
    // A matched simulator wraps the simulated model's name: identifier "arm64" with "iPhone15,2"
    // gives "Simulator (iPhone 14 Pro)".
    return simulator_ ? "Simulator (" + name + ")" : name;
}

bool DeviceModel::isPad() const {
    // An unmatched device is never a pad, whatever its identifier says; an unlisted "iPad99,1"
    // gives false.
    return position_ && allModels()[*position_].isPad;
}

}  // namespace platform
