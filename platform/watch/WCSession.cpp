#include "platform/watch/WCSession.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/Container.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/ForkGate.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/ProcessExit.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/watch/FrameCodec.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::atomic<bool> gSupported{true};

const char* roleName(WCSession::Role role) {
    return role == WCSession::Role::phone ? "phone" : "watch";
}
WCSession::Role counterpartOf(WCSession::Role role) {
    return role == WCSession::Role::phone ? WCSession::Role::watch : WCSession::Role::phone;
}

void logWarning(const std::string& message) {
    SystemLog::write(LogLevel::warning, "WatchConnectivity: " + message);
}

// Real-time bound on reading one frame, from its first byte to its last, so a peer
// that sends slowly cannot hold a connection (or, read by the listener, any other).
constexpr int kFrameReadMillis = 10000;
// How long a reader stays awake for a reply that is due before it sleeps.
constexpr auto kReplyAwake = std::chrono::microseconds(500);

using SteadyClock = std::chrono::steady_clock;

// Reads size bytes by the deadline; false when the stream ended, failed or the
// deadline passed first (however many bytes came meanwhile).
bool readAll(int fd, char* bytes, std::size_t size, SteadyClock::time_point deadline) {
    while (size > 0) {
        // Take what is already there first; wait (bounded) only when nothing is.
        ssize_t got = ::recv(fd, bytes, size, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
            if (left <= 0) return false;
            pollfd p{fd, POLLIN, 0};
            int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, INT32_MAX)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
            continue;
        }
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

std::uint32_t lengthOf(const char* header) {
    const auto* at = reinterpret_cast<const unsigned char*>(header);
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) |
           std::uint32_t{at[3]};
}

// A whole frame (length + envelope), or none when it cannot be written within the
// size limit. The envelope is written straight into the frame: the body is encoded
// from the caller's dictionary, never copied into an envelope dictionary first.
std::optional<std::string> encodeFrame(std::string_view kind, std::optional<std::int64_t> id = std::nullopt,
                                       std::optional<bool> wantsReply = std::nullopt,
                                       const PlistDictionary* body = nullptr) {
    // Room for a frame like the last one this thread wrote, so the frame is not regrown.
    thread_local std::size_t lastSize = 64;
    std::string frame;
    frame.reserve(std::min<std::size_t>(lastSize, WCSession::kMaxFrameBytes + 4));
    frame.resize(4);
    try {
        const auto count =
            1 + std::uint32_t{id.has_value()} + std::uint32_t{wantsReply.has_value()} + std::uint32_t{body != nullptr};
        FrameCodec::encodeDictionaryHead(frame, count);
        FrameCodec::encodeKey(frame, "kind");
        FrameCodec::encodeAppend(frame, PropertyList(std::string(kind)));
        if (id) {
            FrameCodec::encodeKey(frame, "id");
            FrameCodec::encodeAppend(frame, PropertyList(static_cast<long long>(*id)));
        }
        if (wantsReply) {
            FrameCodec::encodeKey(frame, "wantsReply");
            FrameCodec::encodeAppend(frame, PropertyList(*wantsReply));
        }
        if (body) {
            FrameCodec::encodeKey(frame, "body");
            FrameCodec::encodeAppend(frame, *body, 1);
        }
    } catch (const std::exception& error) {
        logWarning(std::string("a frame could not be encoded: ") + error.what());
        return std::nullopt;
    }
    if (frame.size() - 4 > WCSession::kMaxFrameBytes) return std::nullopt;
    lastSize = frame.size();
    const auto size = static_cast<std::uint32_t>(frame.size() - 4);
    frame[0] = static_cast<char>(size >> 24);
    frame[1] = static_cast<char>(size >> 16);
    frame[2] = static_cast<char>(size >> 8);
    frame[3] = static_cast<char>(size);
    return frame;
}

// bad: the frame was read whole and dropped, the stream goes on. broken: the stream
// cannot be followed any more (a length over the limit), the connection must go.
enum class ReadResult { frame, closed, bad, broken };

// The envelope in a frame's body, or why there is none.
ReadResult decodeEnvelope(std::string_view body, PlistDictionary& out) {
    std::optional<PropertyList> value = FrameCodec::decode(body);
    if (!value) {
        logWarning("dropped an undecodable frame");
        return ReadResult::bad;
    }
    const PlistDictionary* dictionary = value->dictionaryValue();
    if (!dictionary || !dictionary->count("kind") || !dictionary->at("kind").stringValue()) {
        logWarning("dropped a frame that is not an envelope");
        return ReadResult::bad;
    }
    // The decoded value is ours alone: take its dictionary instead of copying it.
    out = std::move(const_cast<PlistDictionary&>(*dictionary));
    return ReadResult::frame;
}

// Reads one frame from a connection with something to read: the whole frame, from
// its first byte, within boundMillis of real time.
ReadResult readFrame(int fd, int boundMillis, PlistDictionary& out) {
    char header[4];
    // The first byte may be the end of the stream; from it on the frame's clock runs.
    if (!readAll(fd, header, 1, SteadyClock::time_point::max())) return ReadResult::closed;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(boundMillis);
    if (!readAll(fd, header + 1, 3, deadline)) return ReadResult::closed;
    const std::uint32_t size = lengthOf(header);
    if (size > WCSession::kMaxFrameBytes) {
        logWarning("dropped a frame of " + std::to_string(size) + " bytes, over the limit");
        return ReadResult::broken;
    }
    // Each reading thread keeps its buffer for frames of ordinary size: no large
    // allocation per frame. A rare large one gets its own.
    constexpr std::uint32_t kKeptBufferBytes = 64 * 1024;
    thread_local std::string kept;
    std::string once;
    std::string& buffer = size <= kKeptBufferBytes ? kept : once;
    if (buffer.size() < size) buffer.resize(size);
    if (!readAll(fd, buffer.data(), size, deadline)) {
        logWarning("a frame did not come whole in time");
        return ReadResult::closed;
    }
    return decodeEnvelope(std::string_view(buffer.data(), size), out);
}

std::optional<std::int64_t> idOf(const PlistDictionary& envelope) {
    auto found = envelope.find("id");
    return found == envelope.end() ? std::nullopt : found->second.integerValue();
}

// Set on the listener and reply-reader threads, which may run delegate calls and
// handlers themselves: such a thread never waits for a peer to read (see write).
thread_local bool tLinkThread = false;

enum class Sent { all, wouldBlock, failed };

// Writes what the socket takes now, without waiting.
Sent sendSome(int fd, std::string_view& rest) {
    while (!rest.empty()) {
        ssize_t written = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? Sent::wouldBlock : Sent::failed;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    return Sent::all;
}

// One kept-open connection: one a counterpart opened to us (the listener reads it,
// replies are written to it) or ours to the counterpart (its reader takes the
// replies, messages are written to it). Closed when the last user lets it go.
struct Connection : std::enable_shared_from_this<Connection> {
    Connection(int descriptor, std::optional<unsigned> uid) : fd(descriptor), peerUid(uid) {}
    ~Connection() {
        ::close(fd);
        if (replyDue >= 0) ::close(replyDue);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Writes a whole frame after those handed in before it; false when the connection
    // failed. One writer at a time writes; frames handed in meanwhile wait in a backlog
    // that it writes next. Ordinary threads wait for the peer to read; a link thread
    // never does (two link threads each waiting on the other's reading would hang
    // both ends): what the socket does not take at once goes on a helper thread.
    bool write(std::string_view frame) {
        {
            std::lock_guard lock(mutex);
            if (writing) {
                backlog.append(frame);
                return true;
            }
            writing = true;
        }
        return pump(frame, {}, tLinkThread);
    }

    const int fd;
    const std::optional<unsigned> peerUid;
    // On a connection we opened: raised once a message that waits for a reply went out,
    // so its reader is awake (not asleep) when the reply comes. -1 on accepted ones.
    int replyDue = -1;
    // Set when its reader saw the end of the stream.
    std::atomic<bool> closed{false};

private:
    // The writer's loop: `rest` (inside `owned` or the caller's frame), then the backlog.
    bool pump(std::string_view rest, std::string owned, bool linkThread) {
        for (;;) {
            Sent sent = sendSome(fd, rest);
            if (sent == Sent::wouldBlock && !linkThread) {
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
                sent = Sent::failed;
            }
            std::lock_guard lock(mutex);
            if (sent == Sent::failed) {
                // Frames after a broken one cannot be read anyway; the connection is replaced.
                backlog.clear();
                writing = false;
                ::shutdown(fd, SHUT_RDWR);
                return false;
            }
            if (sent == Sent::wouldBlock) {
                backlog.insert(0, rest);
                std::thread([self = shared_from_this()] {
                    std::string text;
                    {
                        std::lock_guard lock(self->mutex);
                        text.swap(self->backlog);
                    }
                    if (!self->pump(text, {}, false)) logWarning("a frame could not be written to the counterpart");
                }).detach();
                return true;
            }
            if (backlog.empty()) {
                writing = false;
                return true;
            }
            owned.clear();
            owned.swap(backlog);
            rest = owned;
        }
    }

    std::mutex mutex;
    bool writing = false;
    std::string backlog;
};

// A counterpart's connection as the listener reads it: its bytes gather here, taken as
// they come, until a frame is whole, so the listener never waits on one connection
// while another has something for it.
struct Incoming {
    explicit Incoming(std::shared_ptr<Connection> kept) : connection(std::move(kept)) {}

    enum class Step { waiting, frame, closed, broken };

    // Takes what the socket holds now, up to the end of the current frame.
    Step pull() {
        for (;;) {
            std::size_t need = 4;
            if (filled >= 4) {
                const std::uint32_t size = lengthOf(buffer.data());
                if (size > WCSession::kMaxFrameBytes) {
                    logWarning("dropped a frame of " + std::to_string(size) + " bytes, over the limit");
                    return Step::broken;
                }
                need = 4 + std::size_t{size};
                if (filled == need) return Step::frame;
            }
            if (buffer.size() < need) buffer.resize(need);
            const ssize_t got = ::recv(connection->fd, buffer.data() + filled, need - filled, MSG_DONTWAIT);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Step::waiting;
            if (got <= 0) return Step::closed;
            if (filled == 0) started = SteadyClock::now();
            filled += static_cast<std::size_t>(got);
        }
    }
    std::string_view body() const { return std::string_view(buffer.data() + 4, filled - 4); }
    // Ready for the next frame; the room of a rare large one is given back.
    void reset() {
        filled = 0;
        if (buffer.size() > 64 * 1024) std::string().swap(buffer);
    }
    bool midFrame() const { return filled > 0; }

    std::shared_ptr<Connection> connection;
    std::string buffer;
    std::size_t filled = 0;
    // When the current frame's first byte came: the frame must be whole by then plus the bound.
    SteadyClock::time_point started;
};

// A message waiting for its reply: whichever of reply, error or timeout comes first wins.
struct Pending {
    std::atomic<bool> done{false};
    std::function<void(const PlistDictionary&)> reply;
    std::function<void(const std::string&)> error;
    // The reply's deadline (guarded by the state's mutex), let go once settled so an
    // answered message's handlers are not held until its deadline passes.
    std::weak_ptr<Timer> deadline;
};

std::optional<unsigned> peerUid(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
    return credentials.uid;
}

bool fillAddress(const fs::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, text.c_str(), text.size());
    return true;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

PlistDictionary* bodyOf(PlistDictionary& envelope) {
    auto found = envelope.find("body");
    // The envelope is the caller's own: its body may be moved out.
    return found == envelope.end() ? nullptr : const_cast<PlistDictionary*>(found->second.dictionaryValue());
}

}  // namespace

struct WCSession::State : std::enable_shared_from_this<WCSession::State> {
    Role role;
    fs::path folder;
    std::shared_ptr<DispatchQueue> queue;

    mutable std::mutex mutex;
    WCSessionDelegate* delegate = nullptr;
    std::map<std::string, SystemItemHandler> systemHandlers;
    WCSessionActivationState activation = WCSessionActivationState::notActivated;
    std::optional<bool> reachableOverride;
    SendFault fault = SendFault::none;
    double faultDelay = 0;
    double replyTimeout = kDefaultReplyTimeout;
    unsigned expectedUid = ::geteuid();
    PlistDictionary receivedContext;
    // What one listener uses; its thread holds it too, so a listener stopped from a
    // delegate call it runs itself finishes that call with its descriptors still open.
    struct Listening {
        int fd = -1;
        int wake[2] = {-1, -1};
        std::atomic<bool> stopped{false};
        Listening() = default;
        // Stops it for good: nothing more is accepted or read, and the connections it
        // keeps are shut down now, so a counterpart learns at once (a reply still to
        // be written by a delegate call that stopped it finds its connection closed).
        void stop() {
            std::lock_guard lock(mutex);
            stopped = true;
            for (const auto& connection : kept) ::shutdown(connection->fd, SHUT_RDWR);
        }
        // Keeps an accepted connection unless stopped meanwhile (then false).
        bool keep(const std::shared_ptr<Connection>& connection) {
            std::lock_guard lock(mutex);
            if (stopped) return false;
            kept.push_back(connection);
            return true;
        }
        void forget(const Connection& connection) {
            std::lock_guard lock(mutex);
            std::erase_if(kept, [&](const auto& each) { return each.get() == &connection; });
        }
        Listening(const Listening&) = delete;
        Listening& operator=(const Listening&) = delete;
        ~Listening() {
            for (int each : {fd, wake[0], wake[1]})
                if (each >= 0) ::close(each);
        }

    private:
        std::mutex mutex;
        std::vector<std::shared_ptr<Connection>> kept;
    };
    std::shared_ptr<Listening> listening;  // under mutex
    std::thread listener;
    std::atomic<std::uint64_t> dropped{0};
    std::atomic<int> frameReadMillis{kFrameReadMillis};
    // Messages sent that wait for a reply, by id (under mutex).
    std::map<std::int64_t, std::shared_ptr<Pending>> awaiting;
    std::atomic<std::int64_t> nextMessageId{1};

    // The one kept-open connection to the counterpart and its reply reader. linkMutex
    // guards opening and closing it (never held while writing or joining); it is taken
    // before mutex, never after.
    std::mutex linkMutex;
    std::shared_ptr<Connection> out;
    std::thread outReader;

    fs::path socketPath(Role which) const { return folder / (std::string(roleName(which)) + ".sock"); }
    fs::path inboxPath(Role which) const { return folder / (std::string(roleName(which)) + ".userinfo"); }
    fs::path contextPath(Role which) const { return folder / (std::string(roleName(which)) + ".context"); }

    WCSessionDelegate* currentDelegate() const {
        std::lock_guard lock(mutex);
        return delegate;
    }

    bool peerAccepted(int fd) { return uidAccepted(peerUid(fd)); }

    // A kept-open connection's peer is checked again on every use, against the uid
    // expected now, not only when it was opened.
    bool uidAccepted(std::optional<unsigned> uid) {
        unsigned expected;
        {
            std::lock_guard lock(mutex);
            expected = expectedUid;
        }
        if (uid && *uid == expected) return true;
        ++dropped;
        logWarning("refused a peer of another user");
        return false;
    }

    // A connected socket to the counterpart, or -1.
    int connectToCounterpart() {
        sockaddr_un address;
        if (!fillAddress(socketPath(counterpartOf(role)), address)) return -1;
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || !peerAccepted(fd)) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // Reads replies on the kept-open connection and hands each to the message that
    // waits for it, by id. Ends when the counterpart closes it or we shut it down.
    void readReplies(const std::shared_ptr<Connection>& connection) {
        tLinkThread = true;
        for (;;) {
            // Idle waiting is safe for a fork elsewhere; reading and handing over is not.
            pollfd idle[2] = {{connection->fd, POLLIN, 0}, {connection->replyDue, POLLIN, 0}};
            if (::poll(idle, 2, -1) < 0 && errno != EINTR) {
                connection->closed = true;
                return;
            }
            if (idle[1].revents & POLLIN) {
                eventfd_t raised;
                ::eventfd_read(connection->replyDue, &raised);
                if (idle[0].revents == 0 && !awaitReplyAwake(connection->fd)) continue;
            }
            platform::ForkGate::Busy busy;
            PlistDictionary envelope;
            ReadResult result = readFrame(connection->fd, frameReadMillis.load(), envelope);
            if (result == ReadResult::closed || result == ReadResult::broken) {
                if (result == ReadResult::broken) ++dropped;
                connection->closed = true;
                return;
            }
            if (result == ReadResult::bad) {
                ++dropped;
                continue;
            }
            PlistDictionary* body = bodyOf(envelope);
            const auto id = idOf(envelope);
            if (*envelope.at("kind").stringValue() != "reply" || !body || !id) {
                ++dropped;
                continue;
            }
            std::shared_ptr<Pending> pending;
            std::shared_ptr<Timer> deadline;
            {
                std::lock_guard lock(mutex);
                if (auto found = awaiting.find(*id); found != awaiting.end()) {
                    pending = std::move(found->second);
                    awaiting.erase(found);
                    deadline = pending->deadline.lock();
                }
            }
            if (!pending || pending->done.exchange(true)) continue;  // late: the timeout reported it
            if (deadline) deadline->invalidate();
            // Here when the session queue is idle: one thread hand-off less per round trip.
            queue->runOrAsync([pending, answer = std::move(*body)] { pending->reply(answer); });
        }
    }

    // Waking a sleeping thread costs tens of microseconds on some machines, as much as
    // a short round trip itself: for a reply that is due, the reader looks for it
    // without sleeping for a short while first, then sleeps as usual. True when the
    // connection has something for the reader (a frame, its end or an error).
    static bool awaitReplyAwake(int fd) {
        const auto until = std::chrono::steady_clock::now() + kReplyAwake;
        do {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 0) != 0) return true;
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    // Ends a reader thread taken out of the state: joined, or let go when it is the
    // calling thread (a handler it runs closed the link); it ends by itself then.
    static void finish(std::thread thread) {
        if (!thread.joinable()) return;
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }

    // Under linkMutex: takes the kept-open connection out and shuts it down; its reader
    // (returned) ends soon and must be finished outside linkMutex.
    std::thread takeOutgoing() {
        if (out) ::shutdown(out->fd, SHUT_RDWR);
        out.reset();
        return std::move(outReader);
    }

    // The kept-open connection, opened again when the counterpart closed it (it stopped
    // or restarted); none when not activated or the counterpart cannot be reached.
    std::shared_ptr<Connection> outgoing() {
        {
            std::lock_guard lock(mutex);
            if (activation != WCSessionActivationState::activated) return nullptr;
        }
        std::thread old;
        std::shared_ptr<Connection> connection;
        {
            std::lock_guard link(linkMutex);
            if (out && !out->closed && uidAccepted(out->peerUid)) return out;
            old = takeOutgoing();
            int fd = connectToCounterpart();
            if (fd >= 0) {
                out = connection = std::make_shared<Connection>(fd, peerUid(fd));
                connection->replyDue = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
                outReader = std::thread([self = shared_from_this(), connection] { self->readReplies(connection); });
            }
        }
        finish(std::move(old));
        return connection;
    }

    // Writes a whole frame on the kept-open connection. A connection the counterpart
    // dropped since is replaced once, so a restarted counterpart is reached.
    bool sendFrame(std::string_view frame, bool awaitsReply = false) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto connection = outgoing();
            if (!connection) return false;
            if (connection->write(frame)) {
                if (awaitsReply && connection->replyDue >= 0) ::eventfd_write(connection->replyDue, 1);
                return true;
            }
            std::thread old;
            {
                std::lock_guard link(linkMutex);
                if (out == connection) old = takeOutgoing();
            }
            finish(std::move(old));
        }
        return false;
    }

    void nudgeCounterpart() {
        static const std::string frame = *encodeFrame("nudge");
        sendFrame(frame);
    }

    // Hands every transfer waiting in our inbox to the delegate, in order.
    void drainInbox() {
        const fs::path path = inboxPath(role);
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return;
        ::flock(fd, LOCK_EX);
        std::string text = readFile(path);
        if (::ftruncate(fd, 0) != 0) logWarning("could not empty the transfer file");
        ::flock(fd, LOCK_UN);
        ::close(fd);
        if (text.empty()) return;
        PlistArray transfers;
        try {
            PropertyList value = PropertyList::deserialize(text);
            if (auto* array = value.arrayValue()) transfers = *array;
        } catch (const std::exception& error) {
            logWarning(std::string("dropped an unreadable transfer file: ") + error.what());
            return;
        }
        auto self = shared_from_this();
        for (const auto& transfer : transfers) {
            // A system item is stored as [channel, item], which no user info can be.
            if (const PlistArray* pair = transfer.arrayValue()) {
                if (pair->size() == 2 && (*pair)[0].stringValue() && (*pair)[1].dictionaryValue())
                    queue->async([self, channel = *(*pair)[0].stringValue(), item = *(*pair)[1].dictionaryValue()] {
                        SystemItemHandler handler;
                        {
                            std::lock_guard lock(self->mutex);
                            if (auto found = self->systemHandlers.find(channel); found != self->systemHandlers.end())
                                handler = found->second;
                        }
                        if (handler)
                            handler(item);
                        else
                            logWarning("dropped an item for the unhandled channel \"" + channel + "\"");
                    });
                continue;
            }
            const PlistDictionary* userInfo = transfer.dictionaryValue();
            if (!userInfo) continue;
            queue->async([self, info = *userInfo] {
                if (auto* d = self->currentDelegate()) d->sessionDidReceiveUserInfo(self->owner(), info);
            });
        }
    }

    // Takes the latest context the counterpart left for us, if any.
    void takeContext() {
        const fs::path path = contextPath(role);
        const fs::path claimed = folder / (std::string(roleName(role)) + ".context.taken");
        std::error_code error;
        fs::rename(path, claimed, error);
        if (error) return;
        std::string text = readFile(claimed);
        fs::remove(claimed, error);
        try {
            PropertyList value = PropertyList::deserialize(text);
            const PlistDictionary* context = value.dictionaryValue();
            if (!context) return;
            {
                std::lock_guard lock(mutex);
                receivedContext = *context;
            }
            auto self = shared_from_this();
            queue->async([self, context = *context] {
                if (auto* d = self->currentDelegate()) d->sessionDidReceiveApplicationContext(self->owner(), context);
            });
        } catch (const std::exception& failure) {
            logWarning(std::string("dropped an unreadable application context: ") + failure.what());
        }
    }

    // Acts on a whole frame read from a counterpart's connection. False when the
    // connection is done (a peer no longer accepted).
    bool handleFrame(const std::shared_ptr<Connection>& connection, std::string_view frameBody) {
        if (!uidAccepted(connection->peerUid)) return false;
        PlistDictionary envelope;
        if (decodeEnvelope(frameBody, envelope) != ReadResult::frame) {
            ++dropped;
            return true;
        }
        const std::string& kind = *envelope.at("kind").stringValue();
        if (kind == "nudge") {
            drainInbox();
            takeContext();
            return true;
        }
        if (kind != "message") return true;  // a ping: being read was its purpose
        PlistDictionary* body = bodyOf(envelope);
        if (!body) {
            ++dropped;
            logWarning("dropped a message without a dictionary");
            return true;
        }
        bool wantsReply = false;
        if (auto found = envelope.find("wantsReply"); found != envelope.end())
            wantsReply = found->second.boolValue().value_or(false);
        const auto id = idOf(envelope);
        if (wantsReply && !id) {
            ++dropped;
            logWarning("dropped a message asking for a reply without an id");
            return true;
        }
        WCSessionDelegate::ReplyHandler reply;
        if (wantsReply) {
            auto once = std::make_shared<std::atomic<bool>>(false);
            reply = [connection, once, id = *id](const PlistDictionary& answer) {
                if (once->exchange(true)) return;
                auto frame = encodeFrame("reply", id, std::nullopt, &answer);
                if (!frame) {
                    logWarning("a reply over the size limit was not sent");
                    return;
                }
                connection->write(*frame);
            };
        }
        auto self = shared_from_this();
        // Here when the session queue is idle: one thread hand-off less per round trip.
        queue->runOrAsync([self, message = std::move(*body), reply = std::move(reply)] {
            if (auto* d = self->currentDelegate()) d->sessionDidReceiveMessage(self->owner(), message, reply);
        });
        return true;
    }

    void listen(const std::shared_ptr<Listening>& listening) {  // NOLINT(shadowing the member on purpose)
        tLinkThread = true;
        // Each counterpart keeps its connection open; frames of one connection are
        // handled in the order they were sent, so messages reach the delegate in order.
        // Bytes are taken as they come from every connection; a frame not whole within
        // the bound of real time from its first byte ends its connection.
        std::vector<Incoming> connections;
        std::vector<pollfd> fds;
        while (!listening->stopped) {
            const auto bound = std::chrono::milliseconds(frameReadMillis.load());
            fds.assign({{listening->fd, POLLIN, 0}, {listening->wake[0], POLLIN, 0}});
            std::optional<SteadyClock::time_point> soonest;
            for (const auto& incoming : connections) {
                fds.push_back({incoming.connection->fd, POLLIN, 0});
                if (incoming.midFrame() && (!soonest || incoming.started + bound < *soonest))
                    soonest = incoming.started + bound;
            }
            int timeout = -1;
            if (soonest) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(*soonest - SteadyClock::now()).count();
                timeout = static_cast<int>(std::clamp<long long>(left, 0, INT32_MAX));
            }
            int ready = ::poll(fds.data(), fds.size(), timeout);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0 || (fds[1].revents & POLLIN)) break;
            platform::ForkGate::Busy busy;  // see ForkGate: handling frames allocates and locks
            std::vector<Incoming> open;
            for (std::size_t i = 0; i < connections.size(); ++i) {
                Incoming& incoming = connections[i];
                // Once a delegate call run here stopped the listener, nothing more is read.
                bool keep = true;
                if (fds[i + 2].revents != 0 && !listening->stopped) {
                    // One frame at most per connection and round, so none is held by a busy other.
                    switch (incoming.pull()) {
                        case Incoming::Step::waiting:
                            break;
                        case Incoming::Step::frame:
                            keep = handleFrame(incoming.connection, incoming.body());
                            incoming.reset();
                            break;
                        case Incoming::Step::closed:
                            keep = false;
                            break;
                        case Incoming::Step::broken:
                            ++dropped;
                            keep = false;
                            break;
                    }
                }
                if (keep && !listening->stopped && incoming.midFrame() &&
                    SteadyClock::now() >= incoming.started + bound) {
                    ++dropped;
                    logWarning("dropped a connection whose frame did not come whole in time");
                    keep = false;
                }
                if (keep) {
                    open.push_back(std::move(incoming));
                } else {
                    ::shutdown(incoming.connection->fd, SHUT_RDWR);  // replies still held find it closed
                    listening->forget(*incoming.connection);
                }
            }
            connections = std::move(open);
            if ((fds[0].revents & POLLIN) && !listening->stopped) {
                int fd = ::accept4(listening->fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) continue;
                auto uid = peerUid(fd);
                if (uidAccepted(uid)) {
                    auto connection = std::make_shared<Connection>(fd, uid);
                    if (listening->keep(connection)) connections.emplace_back(std::move(connection));
                } else {
                    ::close(fd);
                }
            }
        }
        // Counterparts learn at once that we stopped.
        for (const auto& incoming : connections) ::shutdown(incoming.connection->fd, SHUT_RDWR);
    }

    // The private pairing folder: made 0700 when missing; refused when it is not a
    // folder of ours that only we may enter.
    std::optional<std::string> preparePrivateFolder() {
        std::error_code error;
        if (!fs::exists(folder, error)) {
            try {
                PrivateFiles::createFolders(folder);
            } catch (const std::exception& failure) {
                return std::string("cannot make the pairing folder: ") + failure.what();
            }
            ::chmod(folder.c_str(), 0700);
        }
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "the pairing folder is not a folder";
        if (info.st_uid != ::geteuid()) return "the pairing folder belongs to another user";
        if ((info.st_mode & 077) != 0) return "the pairing folder is open to other users";
        return std::nullopt;
    }

    std::optional<std::string> startListening() {
        if (auto problem = preparePrivateFolder()) return problem;
        const fs::path path = socketPath(role);
        sockaddr_un address;
        if (!fillAddress(path, address)) return "the pairing folder's path is too long for a socket";
        // A socket left by a process that ended is taken over; a live one is not.
        if (fs::exists(fs::symlink_status(path))) {
            int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            bool live = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            if (probe >= 0) ::close(probe);
            if (live) return std::string("another ") + roleName(role) + " session is running";
            if (!fs::is_socket(fs::symlink_status(path))) return "the pairing folder holds a stray file";
            ::unlink(path.c_str());
        }
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return std::string("socket: ") + std::strerror(errno);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 32) != 0) {
            std::string why = std::strerror(errno);
            ::close(fd);
            return "cannot listen: " + why;
        }
        ::chmod(path.c_str(), 0600);
        auto fresh = std::make_shared<Listening>();
        fresh->fd = fd;
        if (::pipe2(fresh->wake, O_CLOEXEC) != 0) return "pipe failed";
        std::lock_guard lock(mutex);
        listening = fresh;
        listener = std::thread([self = shared_from_this(), fresh] { self->listen(fresh); });
        return std::nullopt;
    }

    void stopListening() {
        std::shared_ptr<Listening> stopping;
        std::thread thread;
        {
            std::lock_guard lock(mutex);
            if (!listening) return;
            // Before anyone sees the session stopped, counterparts can reach it no more:
            // no new connection by its path, the kept ones shut down.
            ::unlink(socketPath(role).c_str());
            listening->stop();
            activation = WCSessionActivationState::notActivated;
            stopping = std::move(listening);
            thread = std::move(listener);
        }
        char byte = 1;
        if (::write(stopping->wake[1], &byte, 1) < 0) logWarning("could not wake the listener");
        // Stopped from a delegate call the listener runs: it ends after that call.
        finish(std::move(thread));
    }

    void stopSending() {
        std::thread reader;
        {
            std::lock_guard link(linkMutex);
            reader = takeOutgoing();
        }
        finish(std::move(reader));
    }

    // Readers hold the state, so this runs only once none is left or on the last one.
    ~State() { stopSending(); }

    WCSession* ownerSession = nullptr;
    WCSession& owner() const { return *ownerSession; }
};

namespace {
std::mutex gDefaultMutex;
std::optional<std::pair<WCSession::Role, fs::path>> gDefaultConfiguration;
WCSession* gDefaultSession = nullptr;  // guarded by gDefaultMutex
}  // namespace

WCSession::WCSession(Role role, fs::path pairingFolder) : state_(std::make_shared<State>()) {
    state_->role = role;
    state_->folder = std::move(pairingFolder);
    state_->queue = DispatchQueue::make(std::string("WatchConnectivity.") + roleName(role));
    state_->ownerSession = this;
}

WCSession::~WCSession() {
    invalidate();
    setDelegate(nullptr);        // threads still reading a frame find no one to tell
    state_->queue->sync([] {});  // delegate calls already queued run before we go
}

WCSession& WCSession::defaultSession() {
    // A process reset ends the session of the earlier run (its pairing folder and
    // configuration belonged to it); the next use makes one as a fresh process would.
    // The earlier one is invalidated, never released: what still names it finds it.
    [[maybe_unused]] static const bool resettable = (ProcessReset::add([] {
                                                         WCSession* earlier = nullptr;
                                                         {
                                                             std::lock_guard lock(gDefaultMutex);
                                                             earlier = std::exchange(gDefaultSession, nullptr);
                                                             gDefaultConfiguration.reset();
                                                         }
                                                         if (earlier) earlier->invalidate();
                                                     }),
                                                     true);
    std::lock_guard lock(gDefaultMutex);
    if (!gDefaultSession) {
        auto configuration = gDefaultConfiguration.value_or(std::pair{Role::watch, fs::path()});
        if (configuration.second.empty()) configuration.second = Container::root() / "System" / "WatchLink";
        auto* made = new WCSession(configuration.first, configuration.second);  // lives as long as the process
        // Its readers stop before the process ends: none may run a handler then.
        ProcessExit::atFinish([made] { made->invalidate(); });
        gDefaultSession = made;
    }
    return *gDefaultSession;
}

void WCSession::configureDefault(Role role, fs::path pairingFolder) {
    std::lock_guard lock(gDefaultMutex);
    gDefaultConfiguration = std::pair{role, std::move(pairingFolder)};
}

bool WCSession::isSupported() {
    return gSupported.load();
}
void WCSession::setSupportedForTesting(bool supported) {
    gSupported.store(supported);
}

WCSession::Role WCSession::role() const {
    return state_->role;
}
const fs::path& WCSession::pairingFolder() const {
    return state_->folder;
}

void WCSession::setDelegate(WCSessionDelegate* delegate) {
    std::lock_guard lock(state_->mutex);
    state_->delegate = delegate;
}

void WCSession::activate() {
    auto state = state_;
    state->queue->async([state] {
        std::optional<std::string> problem;
        bool already;
        {
            std::lock_guard lock(state->mutex);
            already = state->activation == WCSessionActivationState::activated;
        }
        if (!already) {
            problem = isSupported() ? state->startListening() : std::optional<std::string>("not supported");
            if (!problem) {
                std::lock_guard lock(state->mutex);
                state->activation = WCSessionActivationState::activated;
            } else {
                logWarning("activation failed: " + *problem);
            }
        }
        if (!problem) {
            state->drainInbox();
            state->takeContext();
            state->nudgeCounterpart();  // a counterpart waiting on us learns we run
        }
        WCSessionActivationState result;
        {
            std::lock_guard lock(state->mutex);
            result = state->activation;
        }
        if (auto* d = state->currentDelegate()) d->sessionActivationDidComplete(state->owner(), result, problem);
    });
}

WCSessionActivationState WCSession::activationState() const {
    std::lock_guard lock(state_->mutex);
    return state_->activation;
}

bool WCSession::isReachable() const {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->activation != WCSessionActivationState::activated) return false;
        if (state_->reachableOverride) return *state_->reachableOverride;
    }
    static const std::string ping = *encodeFrame("ping");
    return state_->sendFrame(ping);
}

void WCSession::invalidate() {
    state_->stopListening();
    state_->stopSending();
}

void WCSession::sendMessage(const PlistDictionary& message, std::function<void(const PlistDictionary&)> replyHandler,
                            std::function<void(const std::string&)> errorHandler) {
    auto state = state_;
    auto pending = std::make_shared<Pending>();
    pending->reply = std::move(replyHandler);
    pending->error = std::move(errorHandler);
    const std::int64_t id = state->nextMessageId++;
    auto fail = [state, pending, id](const std::string& why) {
        std::shared_ptr<Timer> deadline;
        {
            std::lock_guard lock(state->mutex);
            state->awaiting.erase(id);
            deadline = pending->deadline.lock();
        }
        if (pending->done.exchange(true)) return;
        if (deadline) deadline->invalidate();  // a spent one-shot when it is what fails
        if (pending->error) state->queue->async([pending, why] { pending->error(why); });
    };

    const char* refusal = nullptr;
    SendFault fault;
    double delay;
    {
        std::lock_guard lock(state->mutex);
        if (state->activation != WCSessionActivationState::activated)
            refusal = "the session is not activated";
        else if (state->reachableOverride == false)
            refusal = "the counterpart is not reachable";
        fault = refusal ? SendFault::none : std::exchange(state->fault, SendFault::none);
        delay = refusal ? 0.0 : std::exchange(state->faultDelay, 0.0);
    }
    if (refusal) return fail(refusal);  // fail takes the mutex: outside it
    if (fault == SendFault::fail) return fail("the message could not be sent");
    const bool wantsReply = pending->reply != nullptr;
    const bool asksReply = wantsReply && fault != SendFault::unanswered;
    auto frame = encodeFrame("message", id, asksReply, &message);
    if (!frame) return fail("the message is larger than the link carries");

    if (wantsReply) {
        double timeout;
        {
            std::lock_guard lock(state->mutex);
            timeout = state->replyTimeout;
            // Known before the frame leaves, so the quickest reply finds it.
            if (asksReply) state->awaiting.emplace(id, pending);
        }
        auto deadline = Timer::scheduledTimer(delay + timeout, false, [fail](Timer&) { fail("no reply came in time"); });
        std::lock_guard lock(state->mutex);
        pending->deadline = deadline;
    }
    auto send = [state, fail, frame = std::move(*frame), fault, asksReply] {
        if (fault == SendFault::drop) return;
        if (!state->sendFrame(frame, asksReply)) fail("the counterpart is not reachable");
    };
    if (delay > 0)
        Timer::scheduledTimer(delay, false, [send](Timer&) { send(); });
    else
        send();
}

bool WCSession::transferUserInfo(const PlistDictionary& userInfo) {
    return appendTransfer(userInfo);
}

bool WCSession::transferSystemItem(const std::string& channel, const PlistDictionary& item) {
    return appendTransfer(PlistArray{channel, item});
}

void WCSession::setSystemItemHandler(const std::string& channel, SystemItemHandler handler) {
    std::lock_guard lock(state_->mutex);
    if (handler)
        state_->systemHandlers[channel] = std::move(handler);
    else
        state_->systemHandlers.erase(channel);
}

bool WCSession::appendTransfer(const PropertyList& transfer) {
    if (activationState() != WCSessionActivationState::activated) return false;
    const fs::path path = state_->inboxPath(counterpartOf(state_->role));
    if (!PrivateFiles::prepareFile(path)) return false;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    ::flock(fd, LOCK_EX);
    bool stored = false;
    try {
        std::string text = readFile(path);
        PlistArray transfers;
        if (!text.empty()) {
            PropertyList value = PropertyList::deserialize(text);
            if (auto* array = value.arrayValue()) transfers = *array;
        }
        transfers.emplace_back(transfer);
        std::string updated = PropertyList(transfers).serialize();
        stored = ::ftruncate(fd, 0) == 0 &&
                 ::pwrite(fd, updated.data(), updated.size(), 0) == static_cast<ssize_t>(updated.size());
    } catch (const std::exception& error) {
        logWarning(std::string("a transfer could not be stored: ") + error.what());
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
    if (stored) state_->nudgeCounterpart();
    return stored;
}

bool WCSession::updateApplicationContext(const PlistDictionary& context) {
    if (activationState() != WCSessionActivationState::activated) return false;
    const fs::path path = state_->contextPath(counterpartOf(state_->role));
    const fs::path temporary = path.string() + ".new";
    try {
        std::string text = PropertyList(context).serialize();
        if (!PrivateFiles::prepareFile(temporary)) return false;
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << text;
            if (!out) return false;
        }
        fs::rename(temporary, path);
    } catch (const std::exception& error) {
        logWarning(std::string("the application context could not be stored: ") + error.what());
        return false;
    }
    state_->nudgeCounterpart();
    return true;
}

PlistDictionary WCSession::receivedApplicationContext() const {
    std::lock_guard lock(state_->mutex);
    return state_->receivedContext;
}

void WCSession::setReplyTimeout(double seconds) {
    std::lock_guard lock(state_->mutex);
    state_->replyTimeout = seconds;
}

void WCSession::injectSendFault(SendFault fault, double delaySeconds) {
    std::lock_guard lock(state_->mutex);
    state_->fault = fault;
    state_->faultDelay = delaySeconds;
}

void WCSession::setFrameReadTimeout(double seconds) {
    state_->frameReadMillis = static_cast<int>(std::clamp(seconds * 1000, 1.0, 3600.0 * 1000));
}

void WCSession::setReachableForTesting(std::optional<bool> reachable) {
    std::lock_guard lock(state_->mutex);
    state_->reachableOverride = reachable;
}

void WCSession::setExpectedPeerUidForTesting(unsigned uid) {
    std::lock_guard lock(state_->mutex);
    state_->expectedUid = uid;
}

std::uint64_t WCSession::droppedFrameCount() const {
    return state_->dropped.load();
}

}  // namespace platform
