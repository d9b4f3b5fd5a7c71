#pragma once
// The health store's own error, handed to completion handlers. Plain value.
#include <stdexcept>
#include <string>

namespace platform {

class HealthError : public std::runtime_error {
public:
    enum class Code {
        authorizationNotDetermined,  // the app has not been given sharing access to the type
        authorizationDenied,         // the user denied sharing access to the type
        notPermitted,                // the object belongs to another app
        invalidArgument,             // a sample saved twice, a type the request cannot take
        databaseInaccessible,        // the store's file cannot be read or written
        injected,                    // a failure a test asked for
    };

    HealthError(Code code, const std::string& message);
    Code code() const { return code_; }
    // "authorizationDenied"
    static const char* codeName(Code code);

private:
    Code code_;
};

}  // namespace platform
