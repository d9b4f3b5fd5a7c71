#include "platform/objectstore/ObjectStoreError.hpp"

namespace platform {

ObjectStoreError::ObjectStoreError(int extendedCode, const std::string& message)
    : std::runtime_error(message), extendedCode_(extendedCode) {}

ObjectUsageError::ObjectUsageError(Kind kind, const std::string& message)
    : std::logic_error(std::string(kindName(kind)) + ": " + message), kind_(kind) {}

const char* ObjectUsageError::kindName(Kind kind) {
    switch (kind) {
        case Kind::unknownClass:
            return "unknown class";
        case Kind::unknownProperty:
            return "unknown property";
        case Kind::invalidSchema:
            return "invalid schema";
        case Kind::typeMismatch:
            return "type mismatch";
        case Kind::predicateSyntax:
            return "predicate syntax";
        case Kind::predicateArguments:
            return "predicate arguments";
        case Kind::notInWriteTransaction:
            return "not in a write transaction";
        case Kind::alreadyInWriteTransaction:
            return "already in a write transaction";
        case Kind::wrongThread:
            return "wrong thread";
        case Kind::objectNotStored:
            return "object not stored";
    }
    return "usage";
}

}  // namespace platform
