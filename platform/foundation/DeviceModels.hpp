#pragma once
// The device-model lookup: the list of device models the platform knows, in a
// fixed order (iPod touch and iPhone models oldest first, then iPads), and the
// model of a device found from its model identifier. A simulator reports the
// machine's architecture ("arm64", "x86_64", "i386") as its identifier and the
// model it simulates in the environment variable SIMULATOR_MODEL_IDENTIFIER.
// The list is constant; every member is thread-safe.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DeviceModelEntry {
    std::string name;                      // "iPhone 14 Pro"
    std::vector<std::string> identifiers;  // "iPhone15,2"
    bool isPad = false;
};

class DeviceModel {
public:
    // Every known model in the lookup's order. Positions never change: entries
    // are only added at the end.
    static const std::vector<DeviceModelEntry>& allModels();

    // The device with that model identifier; for a simulator's identifier, the
    // simulated model is `simulatedIdentifier` (none: unknown).
    static DeviceModel identifier(std::string_view modelIdentifier,
                                  std::optional<std::string> simulatedIdentifier = std::nullopt);
    // The running device: SystemInfo::device().modelIdentifier, and for a simulator
    // SIMULATOR_MODEL_IDENTIFIER.
    static DeviceModel current();
    static bool isSimulatorIdentifier(std::string_view modelIdentifier);

    const std::string& modelIdentifier() const { return identifier_; }
    bool isSimulator() const { return simulator_; }
    // The position in allModels() of the model (for a simulator, of the model it
    // simulates); none when the lookup does not list it.
    std::optional<std::size_t> position() const { return position_; }
    // "iPhone 14 Pro", "Simulator (iPhone 14 Pro)", or "Unknown (iPhone99,1)".
    std::string description() const;
    bool isPad() const;

    bool operator==(const DeviceModel&) const = default;

private:
    DeviceModel() = default;
    std::string identifier_;
    bool simulator_ = false;
    std::optional<std::size_t> position_;
};

}  // namespace platform
