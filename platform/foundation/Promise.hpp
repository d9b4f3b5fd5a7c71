#pragma once
// Promises for results that arrive later, chained as app code does: then, done,
// catchError, ensure. Every step runs asynchronously on a queue (the main queue
// unless one is given), even when the promise is already settled. A rejection skips
// the then/done steps after it and reaches the next catchError; an exception thrown
// by a step rejects the promise that step returned. Thread-safe: a promise settles
// once, from any thread; later fulfil or reject calls are ignored. Steps read the
// value as const T&; T must be copyable (ensure() passes a copy on).
//
// Nothing here blocks: on the main thread, pump the run loop to let steps run.
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/DispatchQueue.hpp"

namespace platform {

template <class T>
class Promise;
template <class T>
class Resolver;

namespace detail {

struct Fulfilled {};  // what a fulfilled Promise<void> holds
template <class T>
using PromiseValue = std::conditional_t<std::is_void_v<T>, Fulfilled, T>;
// Index 0: fulfilled with a value; index 1: rejected with an error.
template <class T>
using PromiseResult = std::variant<PromiseValue<T>, std::exception_ptr>;

template <class T>
class PromiseState {
public:
    using Result = PromiseResult<T>;
    using Handler = std::function<void(const std::shared_ptr<const Result>&)>;

    void settle(Result result) {
        std::vector<Handler> handlers;
        std::shared_ptr<const Result> settled;
        {
            std::lock_guard lock(mutex_);
            if (result_) return;
            result_ = std::make_shared<const Result>(std::move(result));
            settled = result_;
            handlers.swap(handlers_);
        }
        for (auto& handler : handlers) handler(settled);
    }

    // Calls the handler once settled: at once if it already is, else on the
    // settling thread.
    void subscribe(Handler handler) {
        std::shared_ptr<const Result> settled;
        {
            std::lock_guard lock(mutex_);
            if (!result_) {
                handlers_.push_back(std::move(handler));
                return;
            }
            settled = result_;
        }
        handler(settled);
    }

    std::shared_ptr<const Result> result() const {
        std::lock_guard lock(mutex_);
        return result_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Result> result_;
    std::vector<Handler> handlers_;
};

template <class R>
struct Unwrapped {
    using type = R;
    static constexpr bool isPromise = false;
};
template <class U>
struct Unwrapped<Promise<U>> {
    using type = U;
    static constexpr bool isPromise = true;
};

template <class F, class T>
struct StepResult {
    using type = std::invoke_result_t<F&, const T&>;
};
template <class F>
struct StepResult<F, void> {
    using type = std::invoke_result_t<F&>;
};

inline std::shared_ptr<DispatchQueue> queueOrMain(std::shared_ptr<DispatchQueue> queue) {
    return queue ? std::move(queue) : DispatchQueue::main();
}

}  // namespace detail

// Settles one promise. Copies settle the same promise.
template <class T>
class Resolver {
public:
    template <class V = T>
    requires(!std::is_void_v<V>) void fulfill(std::type_identity_t<V> value) const {
        state_->settle(Result(std::in_place_index<0>, std::move(value)));
    }
    void fulfill() const requires std::is_void_v<T> { state_->settle(Result(std::in_place_index<0>)); }
    void reject(std::exception_ptr error) const {
        if (!error) error = std::make_exception_ptr(std::logic_error("promise rejected without an error"));
        state_->settle(Result(std::in_place_index<1>, std::move(error)));
    }
    template <class E>
    requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr>) void reject(E&& error) const {
        reject(std::make_exception_ptr(std::forward<E>(error)));
    }

private:
    template <class>
    friend class Promise;
    using Result = detail::PromiseResult<T>;

    explicit Resolver(std::shared_ptr<detail::PromiseState<T>> state) : state_(std::move(state)) {}
    void settle(Result result) const { state_->settle(std::move(result)); }

    std::shared_ptr<detail::PromiseState<T>> state_;
};

template <class T>
class Promise {
public:
    using ValueType = T;

    // Runs `body` at once with the resolver; an exception from it rejects the promise.
    template <class Body>
    requires std::invocable<Body&, Resolver<T>>
    explicit Promise(Body body) : state_(std::make_shared<State>()) {
        try {
            body(Resolver<T>(state_));
        } catch (...) {
            Resolver<T>(state_).reject(std::current_exception());
        }
    }

    // A pending promise and the resolver that settles it:
    //     auto [promise, resolver] = Promise<int>::pending();
    static std::pair<Promise, Resolver<T>> pending() {
        auto state = std::make_shared<State>();
        return {Promise(state), Resolver<T>(state)};
    }
    template <class V = T>
    requires(!std::is_void_v<V>) static Promise value(std::type_identity_t<V> fulfilled) {
        auto [promise, resolver] = pending();
        resolver.fulfill(std::move(fulfilled));
        return promise;
    }
    static Promise value() requires std::is_void_v<T> {
        auto [promise, resolver] = pending();
        resolver.fulfill();
        return promise;
    }
    static Promise error(std::exception_ptr reason) {
        auto [promise, resolver] = pending();
        resolver.reject(std::move(reason));
        return promise;
    }
    template <class E>
    requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr>) static Promise error(E&& reason) {
        return error(std::make_exception_ptr(std::forward<E>(reason)));
    }

    bool isPending() const { return state_->result() == nullptr; }
    bool isFulfilled() const {
        auto result = state_->result();
        return result && result->index() == 0;
    }
    bool isRejected() const {
        auto result = state_->result();
        return result && result->index() == 1;
    }
    // The value once fulfilled.
    template <class V = T>
    requires(!std::is_void_v<V>) std::optional<V> fulfilledValue()
    const {
        auto result = state_->result();
        if (!result || result->index() != 0) return std::nullopt;
        return std::get<0>(*result);
    }
    // The error once rejected, else null.
    std::exception_ptr rejection() const {
        auto result = state_->result();
        return result && result->index() == 1 ? std::get<1>(*result) : nullptr;
    }

    // body(value) (body() for Promise<void>) returns U or Promise<U>; gives Promise<U>.
    template <class F>
    [[nodiscard]] auto then(std::shared_ptr<DispatchQueue> queue, F body);
    template <class F>
    [[nodiscard]] auto then(F body) {
        return then(DispatchQueue::main(), std::move(body));
    }

    // body(value) returns nothing: the end of the success path.
    template <class F>
    [[nodiscard]] Promise<void> done(std::shared_ptr<DispatchQueue> queue, F body) {
        static_assert(std::is_void_v<typename detail::StepResult<F, T>::type>,
                      "done() takes a step that returns nothing");
        return then(std::move(queue), std::move(body));
    }
    template <class F>
    [[nodiscard]] Promise<void> done(F body) {
        return done(DispatchQueue::main(), std::move(body));
    }

    // body(std::exception_ptr) runs on rejection only. The returned promise is
    // fulfilled once the chain is handled, rejected if the body throws.
    template <class F>
    Promise<void> catchError(std::shared_ptr<DispatchQueue> queue, F body);
    template <class F>
    Promise<void> catchError(F body) {
        return catchError(DispatchQueue::main(), std::move(body));
    }

    // body() runs on either outcome; the result passes through unchanged (rejected
    // with the body's exception if it throws).
    template <class F>
    [[nodiscard]] Promise ensure(std::shared_ptr<DispatchQueue> queue, F body);
    template <class F>
    [[nodiscard]] Promise ensure(F body) {
        return ensure(DispatchQueue::main(), std::move(body));
    }

private:
    template <class>
    friend class Promise;
    using State = detail::PromiseState<T>;
    using Result = detail::PromiseResult<T>;

    explicit Promise(std::shared_ptr<State> state) : state_(std::move(state)) {}

    template <class F>
    static decltype(auto) invokeStep(F& body, const Result& result) {
        if constexpr (std::is_void_v<T>) {
            return body();
        } else {
            return body(std::get<0>(result));
        }
    }

    std::shared_ptr<State> state_;
};

template <class T>
template <class F>
auto Promise<T>::then(std::shared_ptr<DispatchQueue> queue, F body) {
    using R = typename detail::StepResult<F, T>::type;
    using U = typename detail::Unwrapped<R>::type;
    auto [next, resolver] = Promise<U>::pending();
    state_->subscribe([queue = detail::queueOrMain(std::move(queue)), body = std::move(body),
                       resolver = resolver](const std::shared_ptr<const Result>& result) mutable {
        if (result->index() == 1) {
            resolver.reject(std::get<1>(*result));
            return;
        }
        queue->async([body = std::move(body), resolver, result]() mutable {
            try {
                if constexpr (detail::Unwrapped<R>::isPromise) {
                    R inner = invokeStep(body, *result);
                    inner.state_->subscribe([resolver](const auto& innerResult) { resolver.settle(*innerResult); });
                } else if constexpr (std::is_void_v<R>) {
                    invokeStep(body, *result);
                    resolver.fulfill();
                } else {
                    resolver.fulfill(invokeStep(body, *result));
                }
            } catch (...) {
                resolver.reject(std::current_exception());
            }
        });
    });
    return next;
}

template <class T>
template <class F>
Promise<void> Promise<T>::catchError(std::shared_ptr<DispatchQueue> queue, F body) {
    auto [next, resolver] = Promise<void>::pending();
    state_->subscribe([queue = detail::queueOrMain(std::move(queue)), body = std::move(body),
                       resolver = resolver](const std::shared_ptr<const Result>& result) mutable {
        if (result->index() == 0) {
            resolver.fulfill();
            return;
        }
        queue->async([body = std::move(body), resolver, error = std::get<1>(*result)]() mutable {
            try {
                body(error);
                resolver.fulfill();
            } catch (...) {
                resolver.reject(std::current_exception());
            }
        });
    });
    return next;
}

template <class T>
template <class F>
Promise<T> Promise<T>::ensure(std::shared_ptr<DispatchQueue> queue, F body) {
    auto [next, resolver] = pending();
    state_->subscribe([queue = detail::queueOrMain(std::move(queue)), body = std::move(body),
                       resolver = resolver](const std::shared_ptr<const Result>& result) mutable {
        queue->async([body = std::move(body), resolver, result]() mutable {
            try {
                body();
            } catch (...) {
                resolver.reject(std::current_exception());
                return;
            }
            resolver.settle(*result);
        });
    });
    return next;
}

}  // namespace platform
