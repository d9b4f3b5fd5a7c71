#pragma once
// The cloud's error: a domain, a code (CloudKit's codes for the cloud's own
// domain), a message, a user info dictionary (the retry delay under
// CKErrorRetryAfterKey) and, for a partial failure, the error of each item.
// Plain value, safe to copy between threads.
#include <optional>
#include <string>
#include <vector>

#include "platform/cloudkit/CKRecord.hpp"
#include "platform/foundation/PropertyList.hpp"

namespace platform {

extern const char* const CKErrorDomain;
// The user-info key of the seconds to wait before trying again (a number).
extern const char* const CKErrorRetryAfterKey;

enum class CKErrorCode {
    internalError = 1,
    partialFailure = 2,
    networkUnavailable = 3,
    networkFailure = 4,
    badContainer = 5,
    serviceUnavailable = 6,
    requestRateLimited = 7,
    missingEntitlement = 8,
    notAuthenticated = 9,
    permissionFailure = 10,
    unknownItem = 11,
    invalidArguments = 12,
    resultsTruncated = 13,
    serverRecordChanged = 14,
    serverRejectedRequest = 15,
    assetFileNotFound = 16,
    assetFileModified = 17,
    incompatibleVersion = 18,
    constraintViolation = 19,
    operationCancelled = 20,
    changeTokenExpired = 21,
    batchRequestFailed = 22,
    zoneBusy = 23,
    badDatabase = 24,
    quotaExceeded = 25,
    zoneNotFound = 26,
    limitExceeded = 27,
    userDeletedZone = 28,
    tooManyParticipants = 29,
    alreadyShared = 30,
    referenceViolation = 31,
    managedAccountRestricted = 32,
    participantMayNeedVerification = 33,
    serverResponseLost = 34,
};

// "networkFailure"; "code <n>" for a number that is not a code.
std::string ckErrorCodeName(int code);
// The code of a name as ckErrorCodeName() writes it; none otherwise.
std::optional<CKErrorCode> ckErrorCodeFromName(const std::string& name);

// The failure of one record (or record id) of a request.
struct CKItemError {
    CKRecordID itemID;
    CKErrorCode code;
    std::string message;
    bool operator==(const CKItemError&) const = default;
};

class CKError {
public:
    // An error of the cloud's own domain.
    CKError(CKErrorCode code, std::string message = {});
    // An error of another domain (a file error, for instance).
    CKError(std::string domain, int code, std::string message);

    const std::string& domain() const { return domain_; }
    bool isCloudKitError() const { return domain_ == CKErrorDomain; }
    int code() const { return code_; }
    // REQUIRES: isCloudKitError().
    CKErrorCode ckCode() const { return static_cast<CKErrorCode>(code_); }
    const std::string& message() const { return message_; }

    PlistDictionary userInfo;
    std::vector<CKItemError> partialErrors;  // partial failures: one per failed item

    // The user info's CKErrorRetryAfterKey as a number, when there is one.
    std::optional<double> retryAfterSeconds() const;
    CKError& withRetryAfter(double seconds);
    // "networkFailure (4): message"
    std::string description() const;

private:
    std::string domain_;
    int code_;
    std::string message_;
};

}  // namespace platform
