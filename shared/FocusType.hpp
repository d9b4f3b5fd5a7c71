#pragma once
// The focus modes of the system: the bare mode (AbstractFocusType) and the mode
// with its timing parameters (FocusType), with their stored forms: the keyed form
// every persisted focus mode uses, and the dictionary form the watch sends.
// Plain values; the three process-wide defaults are unsynchronised after first use.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "platform/foundation/KeyedCoding.hpp"
#include "platform/foundation/PropertyList.hpp"

namespace dorvane {

class AbstractFocusType {
public:
    enum Value { pomodoro, countdown, addTime };

    constexpr AbstractFocusType(Value value) : value_(value) {}
    // Exact, case-sensitive match of the raw value.
    static std::optional<AbstractFocusType> fromRawValue(std::string_view rawValue);
    const char* rawValue() const;
    constexpr Value value() const { return value_; }
    constexpr operator Value() const { return value_; }

private:
    Value value_;
};

class FocusType {
public:
    struct Pomodoro {
        double goal;
        double shortBreak;
        std::int64_t sessions;
        double longBreak;
        bool automatic;
        bool operator==(const Pomodoro&) const = default;
    };
    struct Countdown {
        double goal;
        bool operator==(const Countdown&) const = default;
    };
    struct AddTime {
        bool operator==(const AddTime&) const = default;
    };

    static FocusType pomodoro(double goal, double shortBreak, std::int64_t sessions, double longBreak, bool automatic);
    static FocusType countdown(double goal);
    static FocusType addTime();

    AbstractFocusType abstractType() const;
    // The goal of a pomodoro or countdown; 0 for addTime.
    double goal() const;
    const Pomodoro* asPomodoro() const { return std::get_if<Pomodoro>(&value_); }
    const Countdown* asCountdown() const { return std::get_if<Countdown>(&value_); }
    bool isAddTime() const { return std::holds_alternative<AddTime>(value_); }

    bool operator==(const FocusType&) const = default;
    std::size_t hash() const;

    // Process-wide defaults. defaultType copies defaultCountdown on its first use.
    static FocusType& defaultPomodoro();
    static FocusType& defaultCountdown();
    static FocusType& defaultType();

    // Keyed form: tolerant reading (see FocusType.cpp), all keys of the case written.
    void encode(platform::KeyedEncoder& encoder) const;
    static FocusType decode(const platform::KeyedDecoder& decoder);

    // Dictionary form, as the watch sends it: strict reading, no value on any problem.
    platform::PlistDictionary toJSON() const;
    static std::optional<FocusType> fromDictionary(const platform::PlistDictionary& dictionary);

    std::string debugDescription() const;

private:
    explicit FocusType(std::variant<Pomodoro, Countdown, AddTime> value) : value_(value) {}
    std::variant<Pomodoro, Countdown, AddTime> value_;
};

}  // namespace dorvane

template <>
struct std::hash<dorvane::FocusType> {
    std::size_t operator()(const dorvane::FocusType& type) const { return type.hash(); }
};
