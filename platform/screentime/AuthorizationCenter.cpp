#include "platform/screentime/AuthorizationCenter.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/screentime/ScreenTimeState.hpp"

namespace platform {
namespace {

constexpr const char* area = "authorization";

const char* codeName(FamilyControlsError::Code code) {
    switch (code) {
        case FamilyControlsError::Code::authorizationCanceled:
            return "authorizationCanceled";
        case FamilyControlsError::Code::restricted:
            return "restricted";
        case FamilyControlsError::Code::unavailable:
            return "unavailable";
        case FamilyControlsError::Code::networkError:
            return "networkError";
    }
    return "unavailable";
}

std::optional<FamilyControlsError::Code> codeNamed(const std::string& name) {
    for (auto code : {FamilyControlsError::Code::authorizationCanceled, FamilyControlsError::Code::restricted,
                      FamilyControlsError::Code::unavailable, FamilyControlsError::Code::networkError})
        if (name == codeName(code)) return code;
    return std::nullopt;
}

std::optional<AuthorizationStatus> statusNamed(const std::string& name) {
    for (auto status : {AuthorizationStatus::notDetermined, AuthorizationStatus::denied, AuthorizationStatus::approved})
        if (name == toString(status)) return status;
    return std::nullopt;
}

}  // namespace

std::string toString(AuthorizationStatus status) {
    switch (status) {
        case AuthorizationStatus::notDetermined:
            return "notDetermined";
        case AuthorizationStatus::denied:
            return "denied";
        case AuthorizationStatus::approved:
            return "approved";
    }
    return "notDetermined";
}

FamilyControlsError::FamilyControlsError(Code code)
    : std::runtime_error(std::string("FamilyControls: ") + codeName(code)), code_(code) {}

AuthorizationCenter& AuthorizationCenter::shared() {
    static AuthorizationCenter center;
    return center;
}

AuthorizationStatus AuthorizationCenter::authorizationStatus() const {
    try {
        auto stored = ScreenTimeState::read(area, "status");
        if (stored && stored->is_string())
            if (auto status = statusNamed(stored->get<std::string>())) return *status;
    } catch (const std::exception& error) {
        SystemLog::write(LogLevel::error, std::string("FamilyControls: cannot read the status: ") + error.what());
    }
    return AuthorizationStatus::notDetermined;
}

Promise<void> AuthorizationCenter::requestAuthorization(FamilyControlsMember) {
    // A queue per request, released by its own block: nothing outlives the answer,
    // and a forked process never inherits a queue whose thread it lacks.
    auto queue = DispatchQueue::make("platform.FamilyControls.authorization");
    auto [promise, resolver] = Promise<void>::pending();
    queue->async([queue, resolver]() mutable {
        try {
            std::optional<FamilyControlsError::Code> refusal;
            ScreenTimeState::transaction([&](const ScreenTimeState::Transaction& state) {
                auto answer = state.read(area, "answer");
                if (answer && answer->is_string()) refusal = codeNamed(answer->get<std::string>());
                if (!refusal)
                    state.write(area, "status", toString(AuthorizationStatus::approved));
                else if (*refusal == FamilyControlsError::Code::authorizationCanceled)
                    state.write(area, "status", toString(AuthorizationStatus::denied));
            });
            if (refusal)
                resolver.reject(FamilyControlsError(*refusal));
            else
                resolver.fulfill();
        } catch (...) {
            resolver.reject(std::current_exception());
        }
    });
    return promise;
}

void AuthorizationCenter::setRequestAnswer(std::optional<FamilyControlsError::Code> refusal) {
    if (refusal)
        ScreenTimeState::write(area, "answer", codeName(*refusal));
    else
        ScreenTimeState::remove(area, "answer");
}

void AuthorizationCenter::setAuthorizationStatus(AuthorizationStatus status) {
    ScreenTimeState::write(area, "status", toString(status));
}

}  // namespace platform
