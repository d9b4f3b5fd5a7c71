#pragma once
// `dorvane shield app BUNDLE_ID | domain DOMAIN [--category TOKEN]`: plays the
// system about to cover a blocked app or web domain: asks the shield extension
// (Ambrilt), in a process of its own, how the shield looks, and prints it. The
// app or domain is taken from the stored selections when one holds it (with its
// token and name), else known only by what was typed. As the system always does,
// the extension is handed the app's name: the stored one, else the name made
// from its bundle identifier.
#include <iosfwd>
#include <string>
#include <vector>

namespace dorvane::host {

// The name an app goes by when only its bundle identifier is known: the
// identifier's last component ("chat" for "com.example.chat"); the identifier
// itself when it has no dots.
std::string appNameFromBundleIdentifier(const std::string& bundleIdentifier);

// Returns 0 when the shield was printed, 1 when the extension failed, 2 for bad input.
int runShieldCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace dorvane::host
