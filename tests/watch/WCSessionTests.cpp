#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "WatchTestSupport.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/watch/FrameCodec.hpp"
#include "platform/watch/WCSession.hpp"

using platform::PlistArray;
using platform::PlistDictionary;
using platform::PropertyList;
using platform::WCSession;
using platform::WCSessionActivationState;

namespace {

// Records what a session tells its delegate; optionally answers messages.
class RecordingDelegate : public platform::WCSessionDelegate {
public:
    std::function<std::optional<PlistDictionary>(const PlistDictionary&)> answer;

    void sessionActivationDidComplete(WCSession&, WCSessionActivationState state,
                                      const std::optional<std::string>& error) override {
        std::lock_guard lock(mutex);
        activations.push_back(state);
        if (error) errors.push_back(*error);
    }
    void sessionDidReceiveMessage(WCSession&, const PlistDictionary& message, ReplyHandler reply) override {
        std::optional<PlistDictionary> answerValue = answer ? answer(message) : std::nullopt;
        {
            std::lock_guard lock(mutex);
            messages.push_back(message);
            expectedReply.push_back(reply != nullptr);
        }
        if (reply && answerValue) reply(*answerValue);
    }
    void sessionDidReceiveUserInfo(WCSession&, const PlistDictionary& info) override {
        std::lock_guard lock(mutex);
        userInfos.push_back(info);
    }
    void sessionDidReceiveApplicationContext(WCSession&, const PlistDictionary& context) override {
        std::lock_guard lock(mutex);
        contexts.push_back(context);
    }

    template <class F>
    auto read(F f) {
        std::lock_guard lock(mutex);
        return f(*this);
    }

    std::mutex mutex;
    std::vector<WCSessionActivationState> activations;
    std::vector<std::string> errors;
    std::vector<PlistDictionary> messages;
    std::vector<bool> expectedReply;
    std::vector<PlistDictionary> userInfos;
    std::vector<PlistDictionary> contexts;
};

class WCSessionTest : public watchtest::WatchTest {
protected:
    std::filesystem::path folder() { return root() / "System" / "WatchLink"; }

    std::unique_ptr<WCSession> start(WCSession::Role role, RecordingDelegate& delegate) {
        auto session = std::make_unique<WCSession>(role, folder());
        session->setDelegate(&delegate);
        session->activate();
        EXPECT_TRUE(wait([&] { return delegate.read([](auto& d) { return !d.activations.empty(); }); }));
        return session;
    }
    bool wait(const std::function<bool()>& condition) { return platform::RunLoop::main().runUntil(condition, 20); }

    // Sends with a reply handler; results land in reply / error.
    void send(WCSession& session, const PlistDictionary& message) {
        session.sendMessage(
            message,
            [this](const PlistDictionary& answer) {
                std::lock_guard lock(resultMutex);
                reply = answer;
            },
            [this](const std::string& why) {
                std::lock_guard lock(resultMutex);
                error = why;
            });
    }
    bool hasReply() {
        std::lock_guard lock(resultMutex);
        return reply.has_value();
    }
    bool hasError() {
        std::lock_guard lock(resultMutex);
        return error.has_value();
    }

    std::mutex resultMutex;
    std::optional<PlistDictionary> reply;
    std::optional<std::string> error;
    RecordingDelegate phoneDelegate, watchDelegate;
};

PlistDictionary everyType() {
    return {{"integer", 7},
            {"real", 7.0},
            {"bool", true},
            {"date", testsupport::referenceDate()},
            {"data", platform::Data{0, 1, 255}},
            {"string", "héllo"},
            {"array", PlistArray{1, 2.5, "x", PlistDictionary{{"n", false}}}},
            {"dictionary", PlistDictionary{{"inner", PlistDictionary{{"deep", 1.5}}}}}};
}

TEST_F(WCSessionTest, MessageAndReplyKeepTheirTypes) {
    phoneDelegate.answer = [](const PlistDictionary& message) { return message; };
    auto phone = start(WCSession::Role::phone, phoneDelegate);
    auto watch = start(WCSession::Role::watch, watchDelegate);
    EXPECT_EQ(watch->activationState(), WCSessionActivationState::activated);
    EXPECT_TRUE(watch->isReachable());
    EXPECT_TRUE(phone->isReachable());

    struct stat info {};
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    send(*watch, everyType());
    ASSERT_TRUE(wait([&] { return hasReply(); }));
    EXPECT_EQ(*reply, everyType());
    EXPECT_EQ(reply->at("integer").type(), PropertyList::Type::integer);
    EXPECT_EQ(reply->at("real").type(), PropertyList::Type::real);
    EXPECT_EQ(phoneDelegate.read([](auto& d) { return d.messages; }), std::vector<PlistDictionary>{everyType()});
    EXPECT_FALSE(hasError());
    // Nothing more comes once the timeout passes: the reply settled the send.
    platform::RunLoop::main().runFor(WCSession::kDefaultReplyTimeout + 1);
    EXPECT_FALSE(hasError());
}

// A settled message's handlers (and what they hold) are let go at once, not kept
// until its reply deadline would have passed: answered, or failed on sending.
TEST_F(WCSessionTest, ASettledMessageLetsGoOfItsHandlers) {
    auto watch = start(WCSession::Role::watch, watchDelegate);
    auto held = std::make_shared<int>(0);
    auto sendHolding = [&](std::atomic<bool>& settled) {
        watch->sendMessage(
            {{"n", 1}}, [held, &settled](const PlistDictionary&) { settled = true; },
            [held, &settled](const std::string&) { settled = true; });
    };
    auto letGo = [&] { return platform::RunLoop::main().runUntil([&] { return held.use_count() == 1; }, 5); };

    std::atomic<bool> failed{false};
    sendHolding(failed);  // no phone yet: the send fails
    ASSERT_TRUE(wait([&] { return failed.load(); }));
    EXPECT_TRUE(letGo()) << "held until the deadline after a failed send";

    phoneDelegate.answer = [](const PlistDictionary& message) { return message; };
    auto phone = start(WCSession::Role::phone, phoneDelegate);
    std::atomic<bool> answered{false};
    sendHolding(answered);
    ASSERT_TRUE(wait([&] { return answered.load(); }));
    EXPECT_TRUE(letGo()) << "held until the deadline after the reply";
}

TEST_F(WCSessionTest, UnreachableAndNotActivatedAreErrors) {
    auto watch = start(WCSession::Role::watch, watchDelegate);
    EXPECT_FALSE(watch->isReachable());
    send(*watch, {{"a", 1}});
    ASSERT_TRUE(wait([&] { return hasError(); }));
    EXPECT_NE(error->find("not reachable"), std::string::npos);

    WCSession idle(WCSession::Role::phone, folder());
    EXPECT_FALSE(idle.isReachable());
    error.reset();
    send(idle, {{"a", 1}});
    ASSERT_TRUE(wait([&] { return hasError(); }));
    EXPECT_NE(error->find("not activated"), std::string::npos);

    auto phone = start(WCSession::Role::phone, phoneDelegate);
    EXPECT_TRUE(watch->isReachable());
    watch->setReachableForTesting(false);
    EXPECT_FALSE(watch->isReachable());
}

TEST_F(WCSessionTest, NoReplyIsAnErrorAfterTheTimeoutOnTheVirtualClock) {
    auto phone = start(WCSession::Role::phone, phoneDelegate);  // answers nothing
    auto watch = start(WCSession::Role::watch, watchDelegate);
    watch->setReplyTimeout(10);
    send(*watch, {{"ask", true}});
    ASSERT_TRUE(wait([&] { return phoneDelegate.read([](auto& d) { return d.messages.size() == 1; }); }));
    EXPECT_TRUE(phoneDelegate.read([](auto& d) { return d.expectedReply[0]; }));
    platform::RunLoop::main().runFor(9);
    EXPECT_FALSE(hasError());
    platform::RunLoop::main().runFor(2);
    ASSERT_TRUE(wait([&] { return hasError(); }));
    EXPECT_FALSE(hasReply());
}

TEST_F(WCSessionTest, InjectedFaults) {
    phoneDelegate.answer = [](const PlistDictionary&) { return PlistDictionary{{"ok", true}}; };
    auto phone = start(WCSession::Role::phone, phoneDelegate);
    auto watch = start(WCSession::Role::watch, watchDelegate);
    watch->setReplyTimeout(5);

    watch->injectSendFault(WCSession::SendFault::fail);
    send(*watch, {{"n", 1}});
    ASSERT_TRUE(wait([&] { return hasError(); }));

    error.reset();
    watch->injectSendFault(WCSession::SendFault::drop);
    send(*watch, {{"n", 2}});
    platform::RunLoop::main().runFor(6);
    ASSERT_TRUE(wait([&] { return hasError(); }));
    EXPECT_TRUE(phoneDelegate.read([](auto& d) { return d.messages.empty(); }));

    error.reset();
    watch->injectSendFault(WCSession::SendFault::unanswered);
    send(*watch, {{"n", 3}});
    ASSERT_TRUE(wait([&] { return phoneDelegate.read([](auto& d) { return d.messages.size() == 1; }); }));
    platform::RunLoop::main().runFor(6);
    ASSERT_TRUE(wait([&] { return hasError(); }));
    EXPECT_FALSE(hasReply());

    error.reset();
    watch->injectSendFault(WCSession::SendFault::none, 3);
    send(*watch, {{"n", 4}});
    platform::RunLoop::main().runFor(2);
    EXPECT_EQ(phoneDelegate.read([](auto& d) { return d.messages.size(); }), 1u) << "held for three seconds";
    platform::RunLoop::main().runFor(1.5);
    ASSERT_TRUE(wait([&] { return hasReply(); }));
    EXPECT_EQ(phoneDelegate.read([](auto& d) { return d.messages.back(); }), (PlistDictionary{{"n", 4}}));
    EXPECT_FALSE(hasError());
}

// Holds every reply handler so a test can answer in any order.
class HoldingDelegate : public RecordingDelegate {
public:
    void sessionDidReceiveMessage(WCSession&, const PlistDictionary& message, ReplyHandler reply) override {
        std::lock_guard lock(mutex);
        messages.push_back(message);
        held.push_back(std::move(reply));
    }
    std::vector<ReplyHandler> held;
};

TEST_F(WCSessionTest, RepliesReachTheirOwnMessageWhateverTheOrder) {
    HoldingDelegate holder;
    auto phone = start(WCSession::Role::phone, holder);
    auto watch = start(WCSession::Role::watch, watchDelegate);
    std::mutex mutex;
    std::vector<std::pair<int, PlistDictionary>> answers;
    for (int n = 0; n < 3; ++n)
        watch->sendMessage(
            {{"n", n}},
            [&, n](const PlistDictionary& answer) {
                std::lock_guard lock(mutex);
                answers.emplace_back(n, answer);
            },
            [](const std::string& why) { ADD_FAILURE() << why; });
    auto heldReplies = [&] {
        std::lock_guard lock(holder.mutex);
        return holder.held;
    };
    ASSERT_TRUE(wait([&] { return heldReplies().size() == 3; }));
    auto held = heldReplies();
    for (int n : {2, 0, 1}) held[static_cast<std::size_t>(n)](PlistDictionary{{"answer", n}});
    ASSERT_TRUE(wait([&] {
        std::lock_guard lock(mutex);
        return answers.size() == 3;
    }));
    std::lock_guard lock(mutex);
    for (const auto& [n, answer] : answers) EXPECT_EQ(answer, (PlistDictionary{{"answer", n}}));
    EXPECT_EQ(answers.front().first, 2) << "each reply settles its message when it comes";
}

TEST_F(WCSessionTest, ARestartedCounterpartIsReachedAgain) {
    phoneDelegate.answer = [](const PlistDictionary& message) { return message; };
    auto phone = start(WCSession::Role::phone, phoneDelegate);
    auto watch = start(WCSession::Role::watch, watchDelegate);
    send(*watch, {{"n", 1}});
    ASSERT_TRUE(wait([&] { return hasReply(); }));

    phone.reset();  // the phone stops: the kept connection goes with it
    EXPECT_FALSE(watch->isReachable());
    reply.reset();
    send(*watch, {{"n", 2}});
    ASSERT_TRUE(wait([&] { return hasError(); }));

    RecordingDelegate restartedDelegate;
    restartedDelegate.answer = [](const PlistDictionary& message) { return message; };
    phone = start(WCSession::Role::phone, restartedDelegate);
    EXPECT_TRUE(watch->isReachable());
    error.reset();
    send(*watch, {{"n", 3}});
    ASSERT_TRUE(wait([&] { return hasReply(); }));
    EXPECT_EQ(*reply, (PlistDictionary{{"n", 3}}));
    EXPECT_EQ(restartedDelegate.read([](auto& d) { return d.messages; }), (std::vector<PlistDictionary>{{{"n", 3}}}));
    EXPECT_FALSE(hasError());
}

// Delegate calls and reply handlers may run on the thread that read their frame when
// the session's queue is idle; they stay one at a time and in order all the same.
TEST_F(WCSessionTest, DelegateCallsAndRepliesStaySerialAndInOrder) {
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    std::atomic<bool> firstEntered{false};
    phoneDelegate.answer = [&](const PlistDictionary& message) {
        if (inside.fetch_add(1) != 0) ++overlaps;
        if (message.at("n").integerValue() == 0) {  // the first holds the phone while the rest arrive
            firstEntered = true;
            std::unique_lock lock(gate);
            opened.wait(lock, [&] { return open; });
        }
        inside.fetch_sub(1);
        return message;
    };
    auto phone = start(WCSession::Role::phone, phoneDelegate);
    auto watch = start(WCSession::Role::watch, watchDelegate);

    constexpr int kCount = 40;
    std::mutex mutex;
    std::vector<int> answered;
    std::atomic<int> handlersInside{0};
    for (int n = 0; n < kCount; ++n) {
        watch->sendMessage(
            {{"n", n}},
            [&, n](const PlistDictionary& answer) {
                if (handlersInside.fetch_add(1) != 0) ++overlaps;
                EXPECT_EQ(answer, (PlistDictionary{{"n", n}}));
                {
                    std::lock_guard lock(mutex);
                    answered.push_back(n);
                }
                handlersInside.fetch_sub(1);
            },
            [](const std::string& why) { ADD_FAILURE() << why; });
        // A transfer meanwhile: its delegate call on the watch takes its turn among the replies.
        if (n == kCount / 2) {
            EXPECT_TRUE(phone->transferUserInfo({{"between", true}}));
        }
    }
    ASSERT_TRUE(wait([&] { return firstEntered.load(); }));
    {
        std::lock_guard lock(gate);
        open = true;
    }
    opened.notify_all();
    ASSERT_TRUE(wait([&] {
        std::lock_guard lock(mutex);
        return answered.size() == kCount;
    }));
    std::vector<PlistDictionary> expected;
    std::vector<int> order;
    for (int n = 0; n < kCount; ++n) {
        expected.push_back({{"n", n}});
        order.push_back(n);
    }
    EXPECT_EQ(phoneDelegate.read([](auto& d) { return d.messages; }), expected);
    EXPECT_EQ(answered, order);
    EXPECT_EQ(overlaps, 0);
    ASSERT_TRUE(wait([&] { return watchDelegate.read([](auto& d) { return d.userInfos.size() == 1; }); }));
}

// A delegate call or a reply handler that ends the session it runs for, even on the
// thread that reads the link, returns; the session can be activated again.
TEST_F(WCSessionTest, InvalidateFromInsideADelegateCallOrAReplyHandler) {
    std::unique_ptr<WCSession> phone;
    phoneDelegate.answer = [&](const PlistDictionary& message) -> std::optional<PlistDictionary> {
        if (message.count("stop")) phone->invalidate();
        return message;
    };
    phone = start(WCSession::Role::phone, phoneDelegate);
    auto watch = start(WCSession::Role::watch, watchDelegate);
    watch->setReplyTimeout(5);
    send(*watch, {{"stop", true}});
    ASSERT_TRUE(wait([&] { return phoneDelegate.read([](auto& d) { return d.messages.size() == 1; }); }));
    ASSERT_TRUE(wait([&] { return phone->activationState() == WCSessionActivationState::notActivated; }));
    platform::RunLoop::main().runFor(6);
    ASSERT_TRUE(wait([&] { return hasReply() || hasError(); }));  // whichever: the send is settled
    EXPECT_FALSE(watch->isReachable());

    phone->activate();
    ASSERT_TRUE(wait([&] { return phoneDelegate.read([](auto& d) { return d.activations.size() == 2; }); }));
    EXPECT_TRUE(watch->isReachable());

    // The watch ends its session from the reply handler of its own message.
    std::atomic<bool> handled{false};
    watch->sendMessage(
        {{"n", 1}},
        [&](const PlistDictionary&) {
            watch->invalidate();
            handled = true;
        },
        [](const std::string& why) { ADD_FAILURE() << why; });
    ASSERT_TRUE(wait([&] { return handled.load(); }));
    EXPECT_EQ(watch->activationState(), WCSessionActivationState::notActivated);
    EXPECT_FALSE(watch->isReachable());

    watch->activate();
    ASSERT_TRUE(wait([&] { return watchDelegate.read([](auto& d) { return d.activations.size() == 2; }); }));
    reply.reset();
    error.reset();
    send(*watch, {{"n", 2}});
    ASSERT_TRUE(wait([&] { return hasReply(); }));
    EXPECT_EQ(*reply, (PlistDictionary{{"n", 2}}));
    EXPECT_FALSE(hasError());
}

// A reply larger than the socket holds, written by a delegate call on the phone's
// reading thread while the watch's reading thread is held by a reply handler that
// waits for that delegate call to return: neither end waits on the other.
TEST_F(WCSessionTest, AReadingThreadNeverWaitsForItsPeerToRead) {
    const PlistDictionary big{{"data", platform::Data(900 * 1024, 7)}};
    std::mutex mutex;
    std::condition_variable changed;
    bool bigReplied = false;
    phoneDelegate.answer = [&](const PlistDictionary& message) -> std::optional<PlistDictionary> {
        if (!message.count("big")) return message;
        return big;
    };
    class AfterAnswer : public RecordingDelegate {
    public:
        std::function<void()> after;
        void sessionDidReceiveMessage(WCSession& session, const PlistDictionary& message, ReplyHandler reply) override {
            RecordingDelegate::sessionDidReceiveMessage(session, message, reply);
            if (after && message.count("big")) after();
        }
    } phoneSide;
    phoneSide.answer = phoneDelegate.answer;
    phoneSide.after = [&] {
        std::lock_guard lock(mutex);
        bigReplied = true;
        changed.notify_all();
    };
    auto phone = start(WCSession::Role::phone, phoneSide);
    auto watch = start(WCSession::Role::watch, watchDelegate);

    std::atomic<bool> smallSawTheBigReplySent{false};
    std::atomic<bool> gotBig{false};
    watch->sendMessage(
        {{"small", true}},
        [&](const PlistDictionary&) {
            std::unique_lock lock(mutex);
            // Bounded only so that a hang fails instead of stalling the run.
            smallSawTheBigReplySent = changed.wait_for(lock, std::chrono::seconds(20), [&] { return bigReplied; });
        },
        [](const std::string& why) { ADD_FAILURE() << why; });
    watch->sendMessage(
        {{"big", true}}, [&](const PlistDictionary& answer) { gotBig = answer == big; },
        [](const std::string& why) { ADD_FAILURE() << why; });
    ASSERT_TRUE(wait([&] { return gotBig.load(); }));
    EXPECT_TRUE(smallSawTheBigReplySent);
}

TEST_F(WCSessionTest, TransfersWaitInTheirFileAndArriveInOrder) {
    auto phone = start(WCSession::Role::phone, phoneDelegate);
    EXPECT_TRUE(phone->transferUserInfo({{"n", 1}}));
    EXPECT_TRUE(phone->transferUserInfo({{"n", 2}}));
    EXPECT_TRUE(phone->updateApplicationContext({{"c", 1}}));
    EXPECT_TRUE(phone->updateApplicationContext({{"c", 2}}));
    EXPECT_TRUE(std::filesystem::exists(folder() / "watch.userinfo"));

    auto watch = start(WCSession::Role::watch, watchDelegate);
    ASSERT_TRUE(wait(
        [&] { return watchDelegate.read([](auto& d) { return d.userInfos.size() == 2 && d.contexts.size() == 1; }); }));
    EXPECT_EQ(watchDelegate.read([](auto& d) { return d.userInfos; }),
              (std::vector<PlistDictionary>{{{"n", 1}}, {{"n", 2}}}));
    EXPECT_EQ(watchDelegate.read([](auto& d) { return d.contexts; }), (std::vector<PlistDictionary>{{{"c", 2}}}));
    EXPECT_EQ(watch->receivedApplicationContext(), (PlistDictionary{{"c", 2}}));

    // While both run, a transfer arrives at once, after the earlier ones.
    EXPECT_TRUE(phone->transferUserInfo({{"n", 3}}));
    ASSERT_TRUE(wait([&] { return watchDelegate.read([](auto& d) { return d.userInfos.size() == 3; }); }));
    EXPECT_EQ(watchDelegate.read([](auto& d) { return d.userInfos.back(); }), (PlistDictionary{{"n", 3}}));
}

TEST_F(WCSessionTest, AnotherUsersPeerIsRefused) {
    auto phone = start(WCSession::Role::phone, phoneDelegate);
    auto watch = start(WCSession::Role::watch, watchDelegate);
    phone->setExpectedPeerUidForTesting(::getuid() + 1);
    phone->setReplyTimeout(5);
    watch->setReplyTimeout(5);
    send(*watch, {{"n", 1}});
    ASSERT_TRUE(wait([&] { return phone->droppedFrameCount() >= 1; })) << "the phone refuses a peer of another user";
    platform::RunLoop::main().runFor(6);
    ASSERT_TRUE(wait([&] { return hasError(); }));
    EXPECT_TRUE(phoneDelegate.read([](auto& d) { return d.messages.empty(); }));
    EXPECT_GE(phone->droppedFrameCount(), 1u);
    EXPECT_FALSE(phone->isReachable()) << "nor does it talk to a listener of another user";
}

int connectRaw(const std::filesystem::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void writeFrame(int fd, const std::string& text, std::uint32_t claimedSize) {
    unsigned char header[4] = {static_cast<unsigned char>(claimedSize >> 24),
                               static_cast<unsigned char>(claimedSize >> 16),
                               static_cast<unsigned char>(claimedSize >> 8), static_cast<unsigned char>(claimedSize)};
    ASSERT_EQ(::write(fd, header, 4), 4);
    if (!text.empty()) {
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
}

TEST_F(WCSessionTest, BadFramesAreDroppedAndTheSessionGoesOn) {
    phoneDelegate.answer = [](const PlistDictionary& message) { return message; };
    auto phone = start(WCSession::Role::phone, phoneDelegate);
    const auto socket = folder() / "phone.sock";

    // Arrays of one element nested past the bound, around a message envelope.
    std::string nested;
    for (int i = 0; i < platform::FrameCodec::kMaxDepth + 1; ++i) nested += std::string("\x08\0\0\0\x01", 5);
    nested += '\0';
    std::string badText =
        platform::FrameCodec::encode(PlistDictionary{{"kind", "message"}, {"body", PlistDictionary{{"k", "ab"}}}});
    badText[badText.size() - 1] = '\xff';  // the string's last byte is no longer UTF-8
    std::string lyingCount = platform::FrameCodec::encode(PlistArray{1});
    lyingCount[4] = '\x7f';  // claims far more elements than follow
    const std::string frames[] = {
        "not a property list",
        platform::FrameCodec::encode(PlistArray{1, 2}),                      // not an envelope
        platform::FrameCodec::encode(PlistDictionary{{"kind", "message"}}),  // no body
        platform::FrameCodec::encode(PlistDictionary{{"kind", "message"}, {"body", 5}}),
        nested,
        badText,
        lyingCount,
        platform::FrameCodec::encode(PlistDictionary{{"kind", 5}}) + "x",  // bytes after the value
    };
    for (const auto& text : frames) {
        int fd = connectRaw(socket);
        ASSERT_GE(fd, 0);
        writeFrame(fd, text, static_cast<std::uint32_t>(text.size()));
        ::close(fd);
    }
    int oversize = connectRaw(socket);
    writeFrame(oversize, "", WCSession::kMaxFrameBytes + 1);
    ::close(oversize);
    int truncated = connectRaw(socket);
    writeFrame(truncated, "abc", 100);
    ::close(truncated);

    ASSERT_TRUE(wait([&] { return phone->droppedFrameCount() >= 9; }));
    EXPECT_TRUE(phoneDelegate.read([](auto& d) { return d.messages.empty(); }));

    auto watch = start(WCSession::Role::watch, watchDelegate);
    send(*watch, {{"still", "working"}});
    ASSERT_TRUE(wait([&] { return hasReply(); }));

    // Too large to send: an error, nothing goes out.
    error.reset();
    send(*watch, {{"big", std::string(WCSession::kMaxFrameBytes, 'x')}});
    ASSERT_TRUE(wait([&] { return hasError(); }));
}

// The frame of a message, its length first.
std::string frameOf(const PlistDictionary& body) {
    const std::string envelope = platform::FrameCodec::encode(PlistDictionary{{"kind", "message"}, {"body", body}});
    const auto size = static_cast<std::uint32_t>(envelope.size());
    return std::string{static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                       static_cast<char>(size)} +
           envelope;
}

// Whether the listener has shut the connection down (its end of the stream came).
bool shutDown(int fd, int waitMillis) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, waitMillis) <= 0) return false;
    char byte;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// A counterpart in the middle of a slow frame holds no other connection: another's
// message is answered at once, and the slow frame, once whole in time, is handled too.
TEST_F(WCSessionTest, ASlowPeerHoldsNoOtherConnection) {
    phoneDelegate.answer = [](const PlistDictionary& message) { return message; };
    auto phone = start(WCSession::Role::phone, phoneDelegate);
    int slow = connectRaw(folder() / "phone.sock");
    ASSERT_GE(slow, 0);
    const std::string frame = frameOf({{"slow", true}});
    ASSERT_EQ(::send(slow, frame.data(), 5, MSG_NOSIGNAL), 5);  // its length and one byte

    auto watch = start(WCSession::Role::watch, watchDelegate);
    send(*watch, {{"quick", true}});
    ASSERT_TRUE(wait([&] { return hasReply(); }));
    EXPECT_FALSE(shutDown(slow, 0)) << "the quick reply came while the slow frame was still in time";

    const auto rest = static_cast<ssize_t>(frame.size() - 5);
    ASSERT_EQ(::send(slow, frame.data() + 5, frame.size() - 5, MSG_NOSIGNAL), rest);
    ASSERT_TRUE(wait([&] { return phoneDelegate.read([](auto& d) { return d.messages.size() == 2; }); }));
    EXPECT_EQ(phoneDelegate.read([](auto& d) { return d.messages.back(); }), (PlistDictionary{{"slow", true}}));
    EXPECT_EQ(phone->droppedFrameCount(), 0u);
    ::close(slow);
}

// The bound on a frame runs in real time from its first byte: a byte now and then
// does not keep a connection that never finishes its frame.
TEST_F(WCSessionTest, AFrameNotWholeInTimeEndsItsConnectionHoweverItTrickles) {
    phoneDelegate.answer = [](const PlistDictionary& message) { return message; };
    auto phone = start(WCSession::Role::phone, phoneDelegate);
    phone->setFrameReadTimeout(0.3);
    int slow = connectRaw(folder() / "phone.sock");
    ASSERT_GE(slow, 0);
    const std::string frame = frameOf({{"never", std::string(200, 'x')}});
    const auto began = std::chrono::steady_clock::now();
    std::size_t sent = 0;
    bool closed = false;
    // A byte whenever the listener has not closed the connection within 50 ms.
    while (!closed && sent < frame.size() - 1) {
        if (::send(slow, frame.data() + sent, 1, MSG_NOSIGNAL) != 1) break;
        ++sent;
        closed = shutDown(slow, 50);
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_TRUE(closed || shutDown(slow, 0)) << sent << " bytes sent over " << took << " s";
    EXPECT_LT(sent, frame.size() - 1);
    EXPECT_LT(took, 5.0) << "the bound is 0.3 s";
    ASSERT_TRUE(wait([&] { return phone->droppedFrameCount() >= 1; }));
    EXPECT_TRUE(phoneDelegate.read([](auto& d) { return d.messages.empty(); }));
    ::close(slow);

    // The link goes on for others.
    auto watch = start(WCSession::Role::watch, watchDelegate);
    send(*watch, {{"still", "working"}});
    ASSERT_TRUE(wait([&] { return hasReply(); }));
}

TEST_F(WCSessionTest, ActivationRefusesAnOpenFolderAndAnUnsupportedDevice) {
    std::filesystem::create_directories(folder());
    ::chmod(folder().c_str(), 0755);
    auto phone = start(WCSession::Role::phone, phoneDelegate);
    EXPECT_EQ(phone->activationState(), WCSessionActivationState::notActivated);
    EXPECT_NE(phoneDelegate.read([](auto& d) { return d.errors.at(0); }).find("open to other users"),
              std::string::npos);

    ::chmod(folder().c_str(), 0700);
    WCSession::setSupportedForTesting(false);
    auto watch = start(WCSession::Role::watch, watchDelegate);
    EXPECT_EQ(watch->activationState(), WCSessionActivationState::notActivated);
    WCSession::setSupportedForTesting(true);
}

TEST_F(WCSessionTest, ASecondSessionOfTheSameRoleIsRefused) {
    auto phone = start(WCSession::Role::phone, phoneDelegate);
    RecordingDelegate other;
    auto second = start(WCSession::Role::phone, other);
    EXPECT_EQ(second->activationState(), WCSessionActivationState::notActivated);
    EXPECT_EQ(phone->activationState(), WCSessionActivationState::activated);
}

}  // namespace
