#include "core/Frostel/ErrorHandler.hpp"

#include <array>

#include "platform/foundation/DispatchQueue.hpp"

namespace dorvane {
namespace {

constexpr const char* enableICloud =
    "to use this app, you must enable iCloud syncing. Go to device Settings, sign in to iCloud, then in the app "
    "settings, be sure the iCloud feature is enabled.";

std::string codeText(int code) {
    static const std::array<std::string, 35> texts = {
        "",
        "Internal Error: a nonrecoverable error was encountered by CloudKit.",
        "Partial Failure: some items failed, but the operation succeeded overall.",
        "Network Unavailable: the internet connection appears to be offline.",
        "Network Failure: the internet connection appears to be offline.",
        "Bad Container: the specified container is unknown or unauthorized.",
        "Service Unavailable: Please try again.",
        "Request Rate Limited: transfers to and from the server are being rate limited at this time.",
        "Missing Entitlement: the app is missing a required entitlement.",
        std::string("Not Authenticated: ") + enableICloud,
        std::string("Permission Failure: ") + enableICloud,
        "Unknown Item:  the specified record does not exist.",
        "Invalid Arguments: the specified request contains bad information.",
        "Unhandled Error.",
        "Server Record Changed: the record was rejected because the version on the server is different.",
        "Server Rejected Request",
        "Asset File Not Found: the specified asset file is not found.",
        "Asset File Modified: the content of the specified asset file was modified while being saved.",
        "Incompatible Version: your app version is older than the oldest version allowed.",
        "Constraint Violation: the server rejected the request because of a conflict with a unique field.",
        "Operation Cancelled: the operation was explicitly canceled.",
        "Change Token Expired: the previous server change token is too old.",
        "Batch Request Failed: the entire batch was rejected.",
        "Zone Busy: the server is too busy to handle the zone operation.",
        "Bad Database: the operation could not be completed on the given database.",
        "Quota Exceeded: saving would exceed your current iCloud storage quota.",
        "Zone Not Found: the specified record zone does not exist on the server.",
        "Limit Exceeded: the request to the server is too large.",
        "User Deleted Zone: the user has deleted this zone from the settings UI.",
        "Too Many Participants: a share cannot be saved because too many participants are attached to the share.",
        "Already Shared: a record or share cannot be saved because doing so would cause the same hierarchy of records "
        "to exist in multiple shares.",
        "Reference Violation: the target of a record's parent or share reference was not found.",
        "Managed Account Restricted: the request was rejected due to a managed-account restriction.",
        "Participant May Need Verification: you are not a member of the share.",
        "Server Response Lost",
    };
    if (code < 1 || code >= static_cast<int>(texts.size())) return "Unhandled Error.";
    return texts[static_cast<std::size_t>(code)];
}

}  // namespace

ErrorHandler::Outcome ErrorHandler::Outcome::retry(double afterSeconds, std::string message) {
    Outcome outcome(Kind::retry);
    outcome.afterSeconds_ = afterSeconds;
    outcome.message_ = std::move(message);
    return outcome;
}

ErrorHandler::Outcome ErrorHandler::Outcome::recoverableError(CKOperationFailReason reason, std::string message) {
    Outcome outcome(Kind::recoverableError);
    outcome.reason_ = reason;
    outcome.message_ = std::move(message);
    return outcome;
}

ErrorHandler::Outcome ErrorHandler::Outcome::fail(CKOperationFailReason reason, std::string message) {
    Outcome outcome(Kind::fail);
    outcome.reason_ = reason;
    outcome.message_ = std::move(message);
    return outcome;
}

std::string ErrorHandler::message(int code) {
    return codeText(code) + "CKError.Code: " + std::to_string(code);
}

ErrorHandler::Outcome ErrorHandler::outcome(const std::optional<platform::CKError>& error) {
    using Reason = CKOperationFailReason;
    if (!error) return Outcome::success();
    if (!error->isCloudKitError()) return Outcome::fail(Reason::unknown, "The error returned is not a CKError");
    const int code = error->code();
    std::string text = message(code);
    switch (code) {
        case 2:
            return Outcome::recoverableError(Reason::partialFailure, text);
        case 3:
        case 4:
            return Outcome::recoverableError(Reason::network, text);
        case 6:
        case 7:
        case 23:
            if (auto seconds = error->retryAfterSeconds()) return Outcome::retry(*seconds, text);
            return Outcome::fail(Reason::unknown, text);
        case 14:
            return Outcome::recoverableError(Reason::serverRecordChanged, text);
        case 21:
            return Outcome::recoverableError(Reason::changeTokenExpired, text);
        case 25:
            return Outcome::fail(Reason::quotaExceeded, text);
        case 27:
            return Outcome::chunk();
        case 29:
        case 30:
        case 31:
        case 33:
            return Outcome::fail(Reason::shareRelated, text);
        default:
            return Outcome::fail(Reason::unknown, text);
    }
}

void ErrorHandler::retry(double seconds, std::function<void()> block) {
    platform::DispatchQueue::main()->asyncAfter(seconds, std::move(block));
}

}  // namespace dorvane
