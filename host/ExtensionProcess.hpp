#pragma once
// How the host plays the system starting an extension: in a child process of its
// own whose main bundle is the extension's, so the extension's singletons (the
// schedule centre above all) are its own and it meets the host only through the
// files every process of the container shares.
#include <functional>
#include <string>

namespace dorvane::host {

// Runs body in a forked child whose main bundle is `bundleIdentifier`'s resources
// shipped beside the program; what it prints reaches the same output. Returns
// the child's exit status (body's result; 1 when it threw, with the error printed
// to the error output). Throws std::runtime_error when the child could not run or
// did not end by itself. Flushes the standard streams first.
int runInExtensionProcess(const std::string& bundleIdentifier, const std::function<int()>& body);

// The system catching up with device-activity monitoring: the callbacks that
// fell due since it last looked, delivered to the monitor extension (Gorlander)
// in a process of its own. Returns how many were delivered.
std::size_t deliverDueMonitorCallbacks();

}  // namespace dorvane::host
