#pragma once
// The intent framework's resolution results: how a handler answers "is this
// parameter value good?" (success with the value, needs a value, not required,
// unsupported with an optional reason, disambiguation among objects, or asks for
// confirmation). Each result knows the class that made it. Typed classes add
// only factories: the untyped factories are protected, so a typed class can be
// answered only with values of its own type. Plain values.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/intents/DateComponents.hpp"
#include "platform/intents/INObject.hpp"

namespace platform {

class INIntentResolutionResult {
public:
    enum class Kind { success, needsValue, notRequired, unsupported, disambiguation, confirmationRequired };
    // What the result carries: an enumeration's raw value, a time interval, an
    // object (absent for a confirmation of nothing), objects to choose among, or
    // date components.
    using Payload = std::variant<std::monostate, std::int64_t, double, std::optional<INObject>, std::vector<INObject>,
                                 DateComponents>;

    INIntentResolutionResult(std::string className, Kind kind, Payload payload = {},
                             std::optional<std::int64_t> unsupportedReason = std::nullopt)
        : className_(std::move(className)),
          kind_(kind),
          payload_(std::move(payload)),
          unsupportedReason_(unsupportedReason) {}
    virtual ~INIntentResolutionResult() = default;

    const std::string& className() const { return className_; }
    Kind kind() const { return kind_; }
    const Payload& payload() const { return payload_; }
    // The raw value of a custom unsupported reason.
    std::optional<std::int64_t> unsupportedReason() const { return unsupportedReason_; }

    // "success(IntentTag "working" (Working))", "unsupported(reason 1)", "needsValue".
    std::string description() const;

    bool operator==(const INIntentResolutionResult&) const = default;

private:
    std::string className_;
    Kind kind_;
    Payload payload_;
    std::optional<std::int64_t> unsupportedReason_;
};

const char* name(INIntentResolutionResult::Kind kind);

// The factories every result class inherits, made for the class itself.
template <class Derived>
class ResolutionResultFactories {
public:
    static Derived needsValue() { return make(INIntentResolutionResult::Kind::needsValue); }
    static Derived notRequired() { return make(INIntentResolutionResult::Kind::notRequired); }
    static Derived unsupported() { return make(INIntentResolutionResult::Kind::unsupported); }

protected:
    static Derived make(INIntentResolutionResult::Kind kind, INIntentResolutionResult::Payload payload = {},
                        std::optional<std::int64_t> reason = std::nullopt) {
        return Derived(INIntentResolutionResult(Derived::resultClassName, kind, std::move(payload), reason));
    }
};

// Results over an enumeration: the resolved value is its raw value.
class INEnumResolutionResult : public INIntentResolutionResult {
public:
    explicit INEnumResolutionResult(INIntentResolutionResult result) : INIntentResolutionResult(std::move(result)) {}
    // The resolved raw value, or the one to confirm.
    std::optional<std::int64_t> rawValue() const;
};

// Results over option objects.
class INObjectResolutionResult : public INIntentResolutionResult {
public:
    explicit INObjectResolutionResult(INIntentResolutionResult result) : INIntentResolutionResult(std::move(result)) {}
    // The resolved object, or the one to confirm (none when confirming nothing).
    std::optional<INObject> object() const;
    std::vector<INObject> objectsToDisambiguate() const;
};

class INTimeIntervalResolutionResult : public INIntentResolutionResult,
                                       public ResolutionResultFactories<INTimeIntervalResolutionResult> {
public:
    static constexpr const char* resultClassName = "INTimeIntervalResolutionResult";
    explicit INTimeIntervalResolutionResult(INIntentResolutionResult result)
        : INIntentResolutionResult(std::move(result)) {}
    static INTimeIntervalResolutionResult success(double resolvedTimeInterval);
    static INTimeIntervalResolutionResult confirmationRequired(double timeIntervalToConfirm);
    std::optional<double> timeInterval() const;
};

class INDateComponentsResolutionResult : public INIntentResolutionResult {
public:
    explicit INDateComponentsResolutionResult(INIntentResolutionResult result)
        : INIntentResolutionResult(std::move(result)) {}
    std::optional<DateComponents> dateComponents() const;
};

}  // namespace platform
