#pragma once
// Serial dispatch queues: each labelled queue runs its blocks one at a time, in
// order, on its own worker thread; DispatchQueue::main() runs them on the main
// run loop. All operations are safe from any thread.
#include <any>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace platform {

// Stored only: the stand-in runs every queue on an ordinary thread.
enum class DispatchQoS { background, utility, default_, userInitiated, userInteractive };

// A key for values attached to queues. Copies are the same key; two keys made
// separately are different even for the same T.
template <class T>
class DispatchSpecificKey {
public:
    DispatchSpecificKey() : id_(nextId()) {}
    std::uint64_t id() const { return id_; }

private:
    static std::uint64_t nextId() {
        static std::atomic<std::uint64_t> counter{0};
        return ++counter;
    }
    std::uint64_t id_;
};

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    // A serial queue. Its worker thread starts with the first block and is joined
    // when the queue goes, after the blocks still queued have run.
    static std::shared_ptr<DispatchQueue> make(std::string label, DispatchQoS qos = DispatchQoS::default_);
    // The queue of the main run loop: async() queues into RunLoop::main().perform();
    // sync() from the main thread runs the block at once (inline), and from any
    // other thread waits until the main loop is pumped and has run it.
    static std::shared_ptr<DispatchQueue> main();

    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    const std::string& label() const { return label_; }
    DispatchQoS qos() const { return qos_; }
    bool isMain() const { return isMain_; }

    // An exception escaping an async block on a worker queue is reported to the
    // system log; on the main queue it reaches whoever pumps the run loop.
    void async(std::function<void()> block);

    // Runs the block at once on the calling thread when the queue is idle (no block
    // running, none waiting), else queues it as async() does; true when it ran here.
    // Either way it runs serially with the queue's other blocks and after those
    // handed in before it: while it runs here, blocks handed in meanwhile wait for
    // it, currentSpecific() sees this queue, and sync() onto this queue throws as it
    // does from the queue's own thread. A block already running on this queue gets
    // its block queued, never nested. For a thread that would otherwise only hand
    // the block over and wait for the next event (saves waking the worker); the
    // block then holds that thread, so it must not wait on what the thread does.
    // The main queue always queues.
    bool runOrAsync(std::function<void()> block);

    // The blocks of a worker queue handed in and not yet started (async and sync
    // alike), as of the call; 0 for the main queue. For tests that must know a
    // caller is waiting on the queue without waiting a while themselves.
    std::size_t queuedCount() const;

    // Runs the block on the queue, waits for it, and returns its result (a reference
    // result is returned as a copy); an exception from the block reaches the caller.
    // REQUIRES: not called from a block running on this same queue (it would wait on
    // itself; throws std::logic_error instead). Check with currentSpecific() first.
    template <class F>
    auto sync(F&& block) -> std::remove_cvref_t<std::invoke_result_t<F&>>;

    // Queues the block after `seconds` of clock time, measured by a one-shot timer
    // on the main run loop (so virtual time in tests). The queue lives until then.
    void asyncAfter(double seconds, std::function<void()> block);

    // For the end of a program (ProcessExit::finish), before static objects go: runs
    // what every worker queue of this process holds, and what those blocks hand on,
    // until all are idle together, then ends their threads. From then on a block
    // handed to a worker queue is dropped unrun, and sync() runs its block on the
    // calling thread. A block still running after a minute is logged and left.
    // Idempotent. REQUIRES: no thread other than the queues' own still hands blocks
    // in (stop those first); not called from a queue's block.
    static void quiesceAll();

    // Values attached to this queue; an empty optional removes the value.
    template <class T>
    void setSpecific(const DispatchSpecificKey<T>& key, std::type_identity_t<std::optional<T>> value) {
        setSpecificValue(key.id(), value ? std::any(std::move(*value)) : std::any());
    }
    template <class T>
    std::optional<T> getSpecific(const DispatchSpecificKey<T>& key) const {
        return cast<T>(specificValue(key.id()));
    }
    // The value on the queue whose block is running on the calling thread (the main
    // queue on the main thread), or none off every queue.
    template <class T>
    static std::optional<T> currentSpecific(const DispatchSpecificKey<T>& key) {
        return cast<T>(currentSpecificValue(key.id()));
    }

private:
    struct State;
    struct Registry;
    // The queue whose block runs on this thread; none on the main thread.
    static thread_local State* current_;
    static Registry& registry();

    DispatchQueue(std::string label, DispatchQoS qos, bool isMain);
    static void work(std::shared_ptr<State> state);
    void startWorker();  // REQUIRES: state_'s lock held

    void syncBlock(const std::function<void()>& block);
    void setSpecificValue(std::uint64_t key, std::any value);
    std::any specificValue(std::uint64_t key) const;
    static std::any currentSpecificValue(std::uint64_t key);
    template <class T>
    static std::optional<T> cast(const std::any& value) {
        if (const T* typed = std::any_cast<T>(&value)) return *typed;
        return std::nullopt;
    }

    const std::string label_;
    const DispatchQoS qos_;
    const bool isMain_;
    std::shared_ptr<State> state_;
    std::thread worker_;  // started under state_'s lock
};

template <class F>
auto DispatchQueue::sync(F&& block) -> std::remove_cvref_t<std::invoke_result_t<F&>> {
    using Result = std::remove_cvref_t<std::invoke_result_t<F&>>;
    std::exception_ptr error;
    if constexpr (std::is_void_v<Result>) {
        syncBlock([&] {
            try {
                block();
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<Result> result;
        syncBlock([&] {
            try {
                result.emplace(block());
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }
}

}  // namespace platform
