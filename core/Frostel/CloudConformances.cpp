#include "core/Frostel/CloudConformances.hpp"

#include "core/Frostel/CloudRecordConvertible.hpp"

namespace dorvane {

const std::vector<std::string>& syncedRecordClassNames() {
    static const std::vector<std::string> names{"Device", "Tag", "Focus", "Pickup", "Walk"};
    return names;
}

namespace {
struct AdoptSyncedClasses {
    AdoptSyncedClasses() {
        for (const auto& name : syncedRecordClassNames()) CloudRecordConvertible::adopt(name);
    }
};
[[maybe_unused]] const AdoptSyncedClasses adoptSyncedClasses;
}  // namespace

}  // namespace dorvane
