#pragma once
// Opaque positions handed out by the cloud: a change token marks how far a
// database or a zone has been read; a query cursor marks the next page of a
// query. Both can be archived to bytes and read back (the way the engine keeps
// tokens in the user defaults). Plain values, safe to copy between threads.
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.hpp"

namespace platform {

class CKServerChangeToken {
public:
    // The archive: bytes that unarchive() turns back into the token.
    Data archivedData() const;
    // A token from its archive; none for bytes that are not a token's archive.
    static std::optional<CKServerChangeToken> unarchive(const Data& data);

    bool operator==(const CKServerChangeToken&) const = default;

    // For the cloud only: the token's content.
    explicit CKServerChangeToken(std::string payload) : payload_(std::move(payload)) {}
    const std::string& payload() const { return payload_; }

private:
    std::string payload_;
};

class CKQueryCursor {
public:
    bool operator==(const CKQueryCursor&) const = default;

    // For the cloud only.
    explicit CKQueryCursor(std::string payload) : payload_(std::move(payload)) {}
    const std::string& payload() const { return payload_; }

private:
    std::string payload_;
};

}  // namespace platform
