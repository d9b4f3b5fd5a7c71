#pragma once
// `dorvane defaults read|write|delete SUITE [KEY [VALUE]]`: the platform's
// defaults tool over our suite files.
#include <iosfwd>
#include <string>
#include <vector>

namespace dorvane::host {

// Runs the command with the words after "defaults"; returns the exit status.
int runDefaultsCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace dorvane::host
