#pragma once
// Screen-Time authorisation of the app: whether the person on the device let it
// shield apps and monitor activity. The status and the answer the person will
// give to the next request live in the shared Screen-Time state, so every
// process of the container sees them; tests and the host set the answer.
// Thread-safe.
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/foundation/Promise.hpp"

namespace platform {

enum class AuthorizationStatus { notDetermined, denied, approved };
std::string toString(AuthorizationStatus status);  // "notDetermined", "denied", "approved"

enum class FamilyControlsMember { individual };

// Why a request failed.
class FamilyControlsError : public std::runtime_error {
public:
    enum class Code { authorizationCanceled, restricted, unavailable, networkError };
    explicit FamilyControlsError(Code code);
    Code code() const { return code_; }

private:
    Code code_;
};

class AuthorizationCenter {
public:
    static AuthorizationCenter& shared();

    // Read from the shared state at every call; notDetermined when nothing is
    // stored or the state cannot be read (logged).
    AuthorizationStatus authorizationStatus() const;

    // Asks the person. Settles later on a worker thread: fulfilled when the
    // answer approves (the status becomes approved); rejected with
    // FamilyControlsError when it refuses (authorizationCanceled makes the status
    // denied; the other codes leave it) or when the state cannot be written.
    Promise<void> requestAuthorization(FamilyControlsMember member);

    // Knobs for tests and the host, kept in the shared state.
    // The answer to every later request: none approves, a code refuses with it.
    static void setRequestAnswer(std::optional<FamilyControlsError::Code> refusal);
    static void setAuthorizationStatus(AuthorizationStatus status);

private:
    AuthorizationCenter() = default;
};

}  // namespace platform
