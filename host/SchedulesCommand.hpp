#pragma once
// `dorvane schedules [add|remove|break ...]`: the phone application's schedule
// screens driving the schedule centre — the groups, which are in force, the
// next schedule, the shields, the quote a shield would show now and today's
// break allowance; adding and removing groups; taking and
// ending a break.
#include <iosfwd>
#include <string>
#include <vector>

namespace dorvane::host {

// Runs the command with the words after "schedules"; returns the exit status.
int runSchedulesCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace dorvane::host
