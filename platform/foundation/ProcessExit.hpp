#pragma once
// The end of a program. Static objects (bundles, formatters, the clock, logs) are
// destroyed once main returns; a thread still running then reads freed memory. A
// program's main calls finish() before it returns: the platform's own threads stop
// first (a link's listener and readers, the cloud's requests), then every dispatch
// queue runs what it holds and ends its thread. Any thread may register; finish()
// from the main thread only.
#include <functional>

namespace platform::ProcessExit {

// Registers how to stop a thread that is not a dispatch queue's (or that hands
// blocks to queues from outside them). Stops run at finish(), the last registered
// first, each once; what they throw is logged.
void atFinish(std::function<void()> stop);

// Runs the registered stops, then DispatchQueue::quiesceAll(). Afterwards no thread
// of the platform runs: blocks handed to a queue are dropped. Idempotent.
void finish();

}  // namespace platform::ProcessExit
