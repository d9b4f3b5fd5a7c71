#pragma once
// The synced record classes of the store (Device, Tag, Focus, Pickup, Walk) adopt
// the cloud record interfaces: their records go to the private database, each
// class in its zone "<class>sZone", with every stored property as a field.
// Adopted once per process when the framework is loaded.
#include <string>
#include <vector>

namespace dorvane {

// The class names of the synced record classes, in sync order.
const std::vector<std::string>& syncedRecordClassNames();

}  // namespace dorvane
