#pragma once
// `dorvane shield app BUNDLE_ID | domain DOMAIN [--category TOKEN]`: plays the
// system about to cover a blocked app or web domain: asks the shield extension
// (Ambrilt), in a process of its own, how the shield looks, and prints it. The
// app or domain is taken from the stored selections when one holds it (with its
// token and name), else known only by what was typed.
#include <iosfwd>
#include <string>
#include <vector>

namespace dorvane::host {

// Returns 0 when the shield was printed, 1 when the extension failed, 2 for bad input.
int runShieldCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace dorvane::host
