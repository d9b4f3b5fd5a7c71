#pragma once
// The platform's fatal stop (`fatalError`): a programming error the process cannot
// go on from. It logs the message with its source place and aborts the process.
// A handler set with setFatalErrorHandler is called first, with the report; it is
// how tests and tools observe a stop: it must not return (it throws or exits),
// and the process aborts when it does. Any thread; the handler is process-wide.
#include <functional>
#include <string>

namespace platform {

struct FatalErrorReport {
    std::string message;  // may be empty
    std::string file;     // the source file the stop names
    int line = 0;
};

[[noreturn]] void fatalError(const std::string& message, const std::string& file, int line);

// Replaces the handler (none: log and abort); returns the previous one.
std::function<void(const FatalErrorReport&)> setFatalErrorHandler(std::function<void(const FatalErrorReport&)> handler);

}  // namespace platform
