#pragma once
// `dorvane sync`: one pull and push of the container of DORVANE_HOME against the
// local cloud of DORVANE_CLOUD, as the phone application runs it, printing the
// account status, the sync state as it changes, what was sent and received and
// the last sync date. A failure prints its error and gives a non-zero status.
#include <ostream>
#include <string>
#include <vector>

namespace dorvane::host {

// Runs the command with the words after "sync"; returns the exit status.
int runSyncCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace dorvane::host
