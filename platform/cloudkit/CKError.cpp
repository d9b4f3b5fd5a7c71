#include "platform/cloudkit/CKError.hpp"

#include <array>
#include <utility>

namespace platform {

const char* const CKErrorDomain = "CKErrorDomain";
const char* const CKErrorRetryAfterKey = "CKRetryAfter";

namespace {
constexpr std::array<const char*, 35> codeNames = {
    "",
    "internalError",
    "partialFailure",
    "networkUnavailable",
    "networkFailure",
    "badContainer",
    "serviceUnavailable",
    "requestRateLimited",
    "missingEntitlement",
    "notAuthenticated",
    "permissionFailure",
    "unknownItem",
    "invalidArguments",
    "resultsTruncated",
    "serverRecordChanged",
    "serverRejectedRequest",
    "assetFileNotFound",
    "assetFileModified",
    "incompatibleVersion",
    "constraintViolation",
    "operationCancelled",
    "changeTokenExpired",
    "batchRequestFailed",
    "zoneBusy",
    "badDatabase",
    "quotaExceeded",
    "zoneNotFound",
    "limitExceeded",
    "userDeletedZone",
    "tooManyParticipants",
    "alreadyShared",
    "referenceViolation",
    "managedAccountRestricted",
    "participantMayNeedVerification",
    "serverResponseLost",
};
}  // namespace

std::string ckErrorCodeName(int code) {
    if (code >= 1 && code < static_cast<int>(codeNames.size())) return codeNames[static_cast<std::size_t>(code)];
    return "code " + std::to_string(code);
}

std::optional<CKErrorCode> ckErrorCodeFromName(const std::string& name) {
    for (std::size_t i = 1; i < codeNames.size(); ++i) {
        if (name == codeNames[i]) return static_cast<CKErrorCode>(i);
    }
    return std::nullopt;
}

CKError::CKError(CKErrorCode code, std::string message)
    : domain_(CKErrorDomain), code_(static_cast<int>(code)), message_(std::move(message)) {}

CKError::CKError(std::string domain, int code, std::string message)
    : domain_(std::move(domain)), code_(code), message_(std::move(message)) {}

std::optional<double> CKError::retryAfterSeconds() const {
    auto found = userInfo.find(CKErrorRetryAfterKey);
    if (found == userInfo.end()) return std::nullopt;
    return found->second.numberAsReal();
}

CKError& CKError::withRetryAfter(double seconds) {
    userInfo[CKErrorRetryAfterKey] = seconds;
    return *this;
}

std::string CKError::description() const {
    std::string name = isCloudKitError() ? ckErrorCodeName(code_) : domain_;
    return name + " (" + std::to_string(code_) + ")" + (message_.empty() ? "" : ": " + message_);
}

}  // namespace platform
