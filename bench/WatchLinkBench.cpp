// A message round trip of the watch link (a week of finished focus sessions,
// answered with the same dictionary by a phone session in another process)
// beside a bare round trip of the same bytes over a local stream socket kept open.
// The link's round trip ends when the reply reaches its handler; the same timed
// until the waiting sender runs again is given beside it.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/foundation/Container.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/watch/FrameCodec.hpp"
#include "platform/watch/WCSession.hpp"
#include "watch/store/WatchFocus.hpp"

namespace fs = std::filesystem;
using platform::PlistArray;
using platform::PlistDictionary;

namespace {

PlistDictionary weekOfSessions() {
    PlistArray sessions;
    const double monday = 800000000;
    for (int day = 0; day < 7; ++day) {
        for (int n = 0; n < 8; ++n) {
            const double start = monday + day * 86400 + 9 * 3600 + n * 1800;
            dorvane::WatchFocus focus(std::nullopt, "working", dorvane::AbstractFocusType::pomodoro,
                                      platform::Date(start), platform::Date(start + 1500), 1500, 1500, "Watch");
            sessions.emplace_back(focus.rawValue());
        }
    }
    return {{"Watch.watchFocusesToSync", sessions},
            {"Watch.watchFocusesSyncID", "7E3A2C1B-0000-4000-8000-000000000000"}};
}

class Echo : public platform::WCSessionDelegate {
public:
    void sessionActivationDidComplete(platform::WCSession&, platform::WCSessionActivationState,
                                      const std::optional<std::string>&) override {}
    void sessionDidReceiveMessage(platform::WCSession&, const PlistDictionary& message, ReplyHandler reply) override {
        if (reply) reply(message);
    }
};

struct Folder {
    Folder() : path(fs::temp_directory_path() / ("dorvane-linkbench-" + std::to_string(::getpid()))) {
        fs::create_directories(path);
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

// How a round trip is timed: until the reply reaches its handler (on the session's
// queue), or until the thread that sent the message and waits for the answer runs
// again (one thread hand-off more, which the bare round trip does not have).
enum class Until { handler, caller };

void roundTrips(benchmark::State& state, const PlistDictionary& message, Until until) {
    Folder folder;
    const fs::path pairing = folder.path / "WatchLink";
    pid_t phone = ::fork();
    if (phone == 0) {
        platform::WCSession session(platform::WCSession::Role::phone, pairing);
        Echo echo;
        session.setDelegate(&echo);
        session.activate();
        ::pause();
        ::_exit(0);
    }
    platform::WCSession watch(platform::WCSession::Role::watch, pairing);
    watch.activate();
    while (!watch.isReachable()) ::usleep(1000);  // set-up only, outside the timing
    std::mutex mutex;
    std::condition_variable answered;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        bool done = false;
        Clock::time_point handled;
        const Clock::time_point sent = Clock::now();
        watch.sendMessage(
            message,
            [&](const PlistDictionary& reply) {
                handled = Clock::now();
                benchmark::DoNotOptimize(reply.size());
                {
                    std::lock_guard lock(mutex);
                    done = true;
                }
                answered.notify_one();
            },
            [&](const std::string& why) { state.SkipWithError(why.c_str()); });
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return done; });
        if (until == Until::handler) state.SetIterationTime(std::chrono::duration<double>(handled - sent).count());
    }
    ::kill(phone, SIGKILL);
    ::waitpid(phone, nullptr, 0);
}

void BM_WatchLinkMessageRoundTrip(benchmark::State& state) {
    roundTrips(state, weekOfSessions(), Until::handler);
}
BENCHMARK(BM_WatchLinkMessageRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WatchLinkMessageRoundTripToCaller(benchmark::State& state) {
    roundTrips(state, weekOfSessions(), Until::caller);
}
BENCHMARK(BM_WatchLinkMessageRoundTripToCaller)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The link's own cost without the codec's: a message of one entry.
void BM_WatchLinkSmallMessageRoundTrip(benchmark::State& state) {
    roundTrips(state, {{"n", 1}}, Until::handler);
}
BENCHMARK(BM_WatchLinkSmallMessageRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The link's share of the work on each side: the week written to its wire form and read back.
void BM_WatchLinkCodecOfTheWeek(benchmark::State& state) {
    const PlistDictionary message = weekOfSessions();
    for (auto _ : state) {
        std::string bytes;
        platform::FrameCodec::encodeAppend(bytes, message);
        auto back = platform::FrameCodec::decode(bytes);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_WatchLinkCodecOfTheWeek)->Unit(benchmark::kMicrosecond);

// Each half of that on its own: the sender's encode, the receiver's decode.
void BM_WatchLinkEncodeOfTheWeek(benchmark::State& state) {
    const PlistDictionary message = weekOfSessions();
    for (auto _ : state) {
        std::string bytes;
        platform::FrameCodec::encodeAppend(bytes, message);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_WatchLinkEncodeOfTheWeek)->Unit(benchmark::kMicrosecond);

void BM_WatchLinkDecodeOfTheWeek(benchmark::State& state) {
    std::string bytes;
    platform::FrameCodec::encodeAppend(bytes, weekOfSessions());
    for (auto _ : state) {
        auto back = platform::FrameCodec::decode(bytes);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_WatchLinkDecodeOfTheWeek)->Unit(benchmark::kMicrosecond);

bool readAll(int fd, char* bytes, size_t size) {
    while (size > 0) {
        ssize_t got = ::read(fd, bytes, size);
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

void BM_BareSocketRoundTrip(benchmark::State& state) {
    Folder folder;
    const fs::path path = folder.path / "bare.sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    const std::string bytes = platform::PropertyList(weekOfSessions()).serialize();
    pid_t echo = ::fork();
    if (echo == 0) {
        int fd = ::accept(listener, nullptr, nullptr);
        std::string buffer(bytes.size(), '\0');
        while (readAll(fd, buffer.data(), buffer.size())) {
            if (::write(fd, buffer.data(), buffer.size()) < 0) break;
        }
        ::_exit(0);
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    std::string back(bytes.size(), '\0');
    for (auto _ : state) {
        if (::write(fd, bytes.data(), bytes.size()) < 0 || !readAll(fd, back.data(), back.size())) {
            state.SkipWithError("echo failed");
            break;
        }
        benchmark::DoNotOptimize(back.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    ::close(fd);
    ::close(listener);
    ::waitpid(echo, nullptr, 0);
}
BENCHMARK(BM_BareSocketRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
