#pragma once
// Eskarrow, the watch's intents extension: its principal class hands each intent
// to a new handler of the watch's own build of the intents code. The screen-time
// configuration intent goes, as on every watch build, to the focus-widget handler,
// which adopts none of that intent's protocol: the system then gets the
// framework's empty answer for each request (no options, no default), never a
// crash; the watch builds no screen-time handler. An intent it does not route
// stops the process, without a message. Any thread.
#include <memory>
#include <vector>

#include "platform/intents/INExtension.hpp"
#include "platform/intents/IntentRouting.hpp"

namespace dorvane::eskarrow {

class IntentHandler : public platform::INExtension {
public:
    IntentHandler() = default;
    std::shared_ptr<platform::INHandler> handler(const platform::INIntent& intent) const override;

    static const std::vector<platform::IntentRoute>& routes();
};

}  // namespace dorvane::eskarrow
