#pragma once
// The synced record classes of the store (Device, Tag, Focus, Pickup, Walk) adopt
// the cloud record interfaces: their records go to the private database, each
// class in its zone "<class>sZone", with every stored property as a field.
// Adopted once per process when the framework is loaded, with the ranges their
// records from the cloud must keep: one default tag (the no-tag record "default"),
// focus goals and progress from 0 to a year of seconds, no span that ends before
// it starts.
#include <string>
#include <vector>

namespace dorvane {

// The class names of the synced record classes, in sync order.
const std::vector<std::string>& syncedRecordClassNames();

}  // namespace dorvane
