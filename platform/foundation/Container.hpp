#pragma once
// The file-system roots of the stand-in operating system. Everything the system
// keeps lives below one root: $DORVANE_HOME, else $XDG_DATA_HOME/dorvane, else
// $HOME/.local/share/dorvane; without any of them there is no root. The folders it
// makes are private (mode 0700, see PrivateFiles.hpp). Tests point it at a fresh
// temporary folder before use. Thread-safe.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

// Neither an override nor any of the environment variables names a root.
class NoRootError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Container {
public:
    // Throws NoRootError when no root is named.
    static std::filesystem::path root();
    // Overrides the root for this process (tests, the host's --home), made absolute.
    // Throws std::invalid_argument for an empty path.
    static void setRoot(const std::filesystem::path& root);

    // "<root>/<group id>/": the shared container of an app group, created on demand.
    // Throws std::invalid_argument for an identifier that is not a plain name.
    static std::filesystem::path appGroup(const std::string& groupIdentifier);
    // "<root>/<bundle id>/": a process's own container, created on demand.
    static std::filesystem::path application(const std::string& bundleIdentifier);
    // "<root>/System/<area>/": state the stand-in system keeps for all processes.
    static std::filesystem::path system(const std::string& area);

    // True when the text can be used as one path component (no separators, not "." or "..").
    static bool isPlainName(const std::string& name);
};

}  // namespace platform
