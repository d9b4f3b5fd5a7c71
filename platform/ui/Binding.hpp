#pragma once
// A two-way reference to a value that someone else owns (a view's state, a
// caller's field, a store): read it with get(), write it with set(). Copies share
// the same value. Used on the main thread, like the views that hold it.
#include <functional>
#include <memory>
#include <utility>

namespace platform {

template <typename T>
class Binding {
public:
    Binding(std::function<T()> get, std::function<void(const T&)> set) : get_(std::move(get)), set_(std::move(set)) {}

    // A binding that reads `value` and ignores writes (for previews and fixed views).
    static Binding constant(T value) {
        return Binding([value] { return value; }, [](const T&) {});
    }
    // A binding over a value of its own, shared by its copies (for tests and callers without state).
    static Binding variable(T initial) {
        auto cell = std::make_shared<T>(std::move(initial));
        return Binding([cell] { return *cell; }, [cell](const T& value) { *cell = value; });
    }

    T get() const { return get_(); }
    void set(const T& value) const { set_(value); }
    T operator()() const { return get(); }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
};

}  // namespace platform
