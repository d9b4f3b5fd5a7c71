#include "platform/foundation/FatalError.hpp"

#include <cstdlib>
#include <iostream>
#include <mutex>

namespace platform {

namespace {

std::mutex& handlerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(const FatalErrorReport&)>& currentHandler() {
    static std::function<void(const FatalErrorReport&)> handler;
    return handler;
}

}  // namespace

void fatalError(const std::string& message, const std::string& file, int line) {
    std::function<void(const FatalErrorReport&)> handler;
    {
        std::lock_guard lock(handlerMutex());
        handler = currentHandler();
    }
    FatalErrorReport report{message, file, line};
    if (handler) handler(report);
    std::cerr << "Fatal error: " << message << ": file " << file << ", line " << line << std::endl;
    std::abort();
}

std::function<void(const FatalErrorReport&)> setFatalErrorHandler(std::function<void(const FatalErrorReport&)> handler) {
    std::lock_guard lock(handlerMutex());
    auto previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

}  // namespace platform
