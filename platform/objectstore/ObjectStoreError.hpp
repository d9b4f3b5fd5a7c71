#pragma once
// The two kinds of failure of the object store. ObjectStoreError is a failure of
// the database itself (a file that is not a database, a lock held elsewhere, a
// full disk) and carries SQLite's result code. ObjectUsageError is a mistake of
// the calling code (unknown class or property, a value of the wrong type, a
// malformed predicate, a write outside a transaction); it never depends on data.
#include <stdexcept>
#include <string>

namespace platform {

class ObjectStoreError : public std::runtime_error {
public:
    // `extendedCode` is SQLite's extended result code (e.g. SQLITE_BUSY_SNAPSHOT);
    // code() gives its primary part (SQLITE_BUSY).
    ObjectStoreError(int extendedCode, const std::string& message);
    int code() const { return extendedCode_ & 0xff; }
    int extendedCode() const { return extendedCode_; }

private:
    int extendedCode_;
};

class ObjectUsageError : public std::logic_error {
public:
    enum class Kind {
        unknownClass,
        unknownProperty,
        invalidSchema,
        typeMismatch,
        predicateSyntax,
        predicateArguments,
        notInWriteTransaction,
        alreadyInWriteTransaction,
        wrongThread,
        objectNotStored,
    };
    ObjectUsageError(Kind kind, const std::string& message);
    Kind kind() const { return kind_; }
    static const char* kindName(Kind kind);

private:
    Kind kind_;
};

}  // namespace platform
