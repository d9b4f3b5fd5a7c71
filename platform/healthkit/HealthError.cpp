/*
 * Builds each error's message from its code, so what() reads "HealthError.<codeName>: <message>";
 * codeName gives every listed Code its own spelling.
 */
#include "platform/healthkit/HealthError.hpp"

namespace platform {

HealthError::HealthError(Code code, const std::string& message)
    : std::runtime_error(std::string("HealthError.") + codeName(code) + ": " + message), code_(code) {}

const char* HealthError::codeName(Code code) {
    switch (code) {
        case Code::authorizationNotDetermined:
            return "authorizationNotDetermined";
        case Code::authorizationDenied:
            return "authorizationDenied";
        case Code::notPermitted:
            return "notPermitted";
        case Code::invalidArgument:
            return "invalidArgument";
        case Code::databaseInaccessible:
            return "databaseInaccessible";
        case Code::injected:
            return "injected";
    }
    // Reached only by a value outside the listed enumerators, such as one cast from an integer.
    return "unknown";
}

}  // namespace platform
