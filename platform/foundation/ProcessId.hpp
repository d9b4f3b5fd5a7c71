#pragma once
// The id of the running process without a system call at every ask: kept once
// asked, and forgotten in the child of every fork(), so that code that asks on
// every call whether it still runs in the process that opened a file stays cheap.
// Thread-safe.
namespace platform {

long currentProcessId();

}  // namespace platform
