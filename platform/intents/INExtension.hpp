#pragma once
// The entry object of an intents extension: the system asks it for a handler
// object for each intent it wants configured, resolved or handled, and then
// talks to that handler directly. Handlers are objects of the platform's base
// class; an extension's own entry class decides which handler answers which
// intent. Called on any thread.
#include <memory>

#include "platform/intents/INIntent.hpp"

namespace platform {

// The base of every intent handler (the platform's base object class).
class INHandler {
public:
    virtual ~INHandler() = default;
};

class INExtension {
public:
    virtual ~INExtension() = default;
    // A new handler for the intent; the base class has none for any intent.
    virtual std::shared_ptr<INHandler> handler(const INIntent& intent) const;
};

}  // namespace platform
