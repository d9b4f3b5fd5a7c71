#pragma once
// The stand-in system's Screen-Time state: authorisation, monitored activities
// and the managed-settings stores, kept as JSON values by area and key in one
// SQLite file under the container root ("<root>/System/ScreenTime/state.sqlite"),
// so every process of the container sees one state. Internal to the framework
// stand-ins. Thread-safe (one connection per process, calls serialised); a forked
// child opens its own connection. REQUIRES: no other thread is inside a call at
// fork().
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/KeyedCoding.hpp"

namespace platform {

class ScreenTimeState {
public:
    // Thrown when the state file cannot be read or written.
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // One area's view inside a transaction.
    class Transaction {
    public:
        std::optional<Json> read(const std::string& area, const std::string& key) const;
        void write(const std::string& area, const std::string& key, const Json& value) const;
        void remove(const std::string& area, const std::string& key) const;
        // Every key of the area with its value, keys in ascending order.
        std::vector<std::pair<std::string, Json>> all(const std::string& area) const;

    private:
        friend class ScreenTimeState;
        explicit Transaction(void* db) : db_(db) {}
        void* db_;
    };

    // Runs body in one write transaction: all of it is stored or none. An
    // exception from body rolls back and reaches the caller; a failure of the
    // file throws Error.
    static void transaction(const std::function<void(const Transaction&)>& body);

    // One-value conveniences, each its own transaction.
    static std::optional<Json> read(const std::string& area, const std::string& key);
    static void write(const std::string& area, const std::string& key, const Json& value);
    static void remove(const std::string& area, const std::string& key);
};

}  // namespace platform
