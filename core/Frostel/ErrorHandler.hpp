#pragma once
// The sync engine's classifier of cloud failures: what a completion should do
// with an operation's error (nothing more, try again after the delay the cloud
// names, split the request, or give up), the message of each error code, and the
// delayed re-run on the main queue. Stateless; callable from any thread.
#include <functional>
#include <optional>
#include <string>

#include "platform/cloudkit/CKError.hpp"

namespace dorvane {

class ErrorHandler {
public:
    enum class CKOperationFailReason {
        changeTokenExpired,
        network,
        quotaExceeded,
        partialFailure,
        serverRecordChanged,
        shareRelated,
        unhandledErrorCode,
        unknown,
    };

    class Outcome {
    public:
        enum class Kind { success, retry, chunk, recoverableError, fail };

        static Outcome success() { return Outcome(Kind::success); }
        static Outcome retry(double afterSeconds, std::string message);
        static Outcome chunk() { return Outcome(Kind::chunk); }
        static Outcome recoverableError(CKOperationFailReason reason, std::string message);
        static Outcome fail(CKOperationFailReason reason, std::string message);

        Kind kind() const { return kind_; }
        // retry only.
        double afterSeconds() const { return afterSeconds_; }
        // recoverableError and fail only.
        CKOperationFailReason reason() const { return reason_; }
        // retry, recoverableError and fail.
        const std::string& message() const { return message_; }

        bool operator==(const Outcome&) const = default;

    private:
        explicit Outcome(Kind kind) : kind_(kind) {}
        Kind kind_;
        double afterSeconds_ = 0;
        CKOperationFailReason reason_ = CKOperationFailReason::unknown;
        std::string message_;
    };

    static Outcome outcome(const std::optional<platform::CKError>& error);
    // The text of the code followed directly by "CKError.Code: " and the code.
    static std::string message(int code);
    // Runs the block on the main queue `seconds` of clock time from now; returns at once.
    static void retry(double seconds, std::function<void()> block);
};

}  // namespace dorvane
