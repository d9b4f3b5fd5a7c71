#pragma once
// The connectivity session between the phone and the watch: a real channel
// between two processes. Each side listens on a local stream socket in a private
// pairing folder (mode 0700, owned by the user) and accepts only a peer of the
// same user (SO_PEERCRED). Each side keeps one connection open to its counterpart
// (opened again when the counterpart restarts); replies come back on it and are
// matched to their message by id. A frame is a 4-byte big-endian length and a
// property-list dictionary in its type-keeping binary form (FrameCodec), under a
// size limit; a bad frame is logged and dropped. A frame must come whole within a
// bound of real time from its first byte, or its connection is closed; the
// listener takes each connection's bytes as they come, so a slow counterpart never
// holds another's frames. Messages go only to a running,
// connected counterpart; user-info transfers wait in a file until the counterpart
// runs and arrive in order; the application context keeps the latest only.
// Thread-safe. Delegate calls and reply/error handlers run as blocks of the
// session's own serial queue: one at a time, in the order their frames came. When
// the queue is idle, the thread that read the frame runs the block itself (one
// thread hand-off less per message); a block there may invalidate the session, but
// must not wait for the link to read more. The reply timeout runs on the virtual
// clock (main run loop timer) and is withdrawn once the message is settled. While a
// reply is due, the reader stays awake for it briefly (half a millisecond at most)
// before sleeping: waking a sleeping thread can cost as much as the round trip.
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.hpp"

namespace platform {

enum class WCSessionActivationState { notActivated = 0, inactive = 1, activated = 2 };

class WCSession;

class WCSessionDelegate {
public:
    using ReplyHandler = std::function<void(const PlistDictionary&)>;
    virtual ~WCSessionDelegate() = default;
    virtual void sessionActivationDidComplete(WCSession& session, WCSessionActivationState state,
                                              const std::optional<std::string>& error) = 0;
    // replyHandler is empty when the sender expects no reply.
    virtual void sessionDidReceiveMessage(WCSession&, const PlistDictionary&, ReplyHandler) {}
    virtual void sessionDidReceiveUserInfo(WCSession&, const PlistDictionary&) {}
    virtual void sessionDidReceiveApplicationContext(WCSession&, const PlistDictionary&) {}
};

class WCSession {
public:
    enum class Role { phone, watch };
    // What a test makes the next send do: drop it unsent, fail it at once, send it but
    // ignore any reply, or hold it for delaySeconds of clock time before sending.
    enum class SendFault { none, drop, fail, unanswered };
    static constexpr std::size_t kMaxFrameBytes = 1 << 20;
    static constexpr double kDefaultReplyTimeout = 30;

    // The folder both hosts are given: "<root>/System/WatchLink" by default.
    WCSession(Role role, std::filesystem::path pairingFolder);
    ~WCSession();
    WCSession(const WCSession&) = delete;
    WCSession& operator=(const WCSession&) = delete;

    // The process's session. configureDefault() before the first use sets its role
    // and folder; without it the watch role in "<root>/System/WatchLink".
    static WCSession& defaultSession();
    static void configureDefault(Role role, std::filesystem::path pairingFolder);
    static bool isSupported();
    static void setSupportedForTesting(bool supported);

    Role role() const;
    const std::filesystem::path& pairingFolder() const;

    // The delegate must outlive the session's use of it.
    void setDelegate(WCSessionDelegate* delegate);
    // Asynchronous: starts listening and delivers what waits (transfers, context),
    // then tells the delegate. A folder that is not private or not ours fails it.
    void activate();
    WCSessionActivationState activationState() const;
    // Activated, and the counterpart runs, is activated and accepts a connection.
    bool isReachable() const;
    // Stops listening; the state goes back to not activated. Idempotent.
    void invalidate();

    // Unreachable, too large or failed: errorHandler with a description. A message
    // with a reply handler that gets no reply within the reply timeout: errorHandler.
    void sendMessage(const PlistDictionary& message, std::function<void(const PlistDictionary&)> replyHandler,
                     std::function<void(const std::string&)> errorHandler);
    // Kept in the counterpart's file; delivered in order once it runs. Returns false
    // (and logs) when the transfer could not be stored.
    bool transferUserInfo(const PlistDictionary& userInfo);
    // Items the platform itself carries between the devices (a forwarded
    // notification), apart from the application's own: stored and delivered in order
    // with the user-info transfers, but handed to the handler set for their channel
    // (on the session's queue), never to the delegate. Set handlers before
    // activate(); an item for a channel without a handler is logged and dropped.
    using SystemItemHandler = std::function<void(const PlistDictionary&)>;
    bool transferSystemItem(const std::string& channel, const PlistDictionary& item);
    void setSystemItemHandler(const std::string& channel, SystemItemHandler handler);
    // Replaces what the counterpart will get; it receives the latest only.
    bool updateApplicationContext(const PlistDictionary& context);
    PlistDictionary receivedApplicationContext() const;

    // Knobs for tests.
    void setReplyTimeout(double seconds);
    // The real-time bound on reading one frame, from its first byte to its last (10 s):
    // a connection whose frame is not whole by then is closed.
    void setFrameReadTimeout(double seconds);
    void injectSendFault(SendFault fault, double delaySeconds = 0);
    void setReachableForTesting(std::optional<bool> reachable);
    // The uid a peer must have (our own by default).
    void setExpectedPeerUidForTesting(unsigned uid);
    // How many frames were refused or dropped (foreign peer, oversize, undecodable).
    std::uint64_t droppedFrameCount() const;

    struct State;

private:
    bool appendTransfer(const PropertyList& transfer);
    std::shared_ptr<State> state_;
};

}  // namespace platform
