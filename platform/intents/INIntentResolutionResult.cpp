#include "platform/intents/INIntentResolutionResult.hpp"

#include "platform/intents/INIntent.hpp"
#include "platform/intents/Number.hpp"

namespace platform {

const char* name(INIntentResolutionResult::Kind kind) {
    switch (kind) {
        case INIntentResolutionResult::Kind::success:
            return "success";
        case INIntentResolutionResult::Kind::needsValue:
            return "needsValue";
        case INIntentResolutionResult::Kind::notRequired:
            return "notRequired";
        case INIntentResolutionResult::Kind::unsupported:
            return "unsupported";
        case INIntentResolutionResult::Kind::disambiguation:
            return "disambiguation";
        case INIntentResolutionResult::Kind::confirmationRequired:
            return "confirmationRequired";
    }
    return "unknown";
}

std::string INIntentResolutionResult::description() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(std::int64_t raw) const { return std::to_string(raw); }
        std::string operator()(double seconds) const { return Number(seconds).description() + " s"; }
        std::string operator()(const std::optional<INObject>& object) const {
            return object ? object->description() : "nothing";
        }
        std::string operator()(const std::vector<INObject>& objects) const { return describe(objects); }
        std::string operator()(const DateComponents& components) const { return components.description(); }
    };
    std::string inner = std::visit(Visitor{}, payload_);
    if (unsupportedReason_) inner = "reason " + std::to_string(*unsupportedReason_);
    std::string text = name(kind_);
    return inner.empty() ? text : text + "(" + inner + ")";
}

std::optional<std::int64_t> INEnumResolutionResult::rawValue() const {
    if (auto raw = std::get_if<std::int64_t>(&payload())) return *raw;
    return std::nullopt;
}

std::optional<INObject> INObjectResolutionResult::object() const {
    if (auto object = std::get_if<std::optional<INObject>>(&payload())) return *object;
    return std::nullopt;
}

std::vector<INObject> INObjectResolutionResult::objectsToDisambiguate() const {
    if (auto objects = std::get_if<std::vector<INObject>>(&payload())) return *objects;
    return {};
}

INTimeIntervalResolutionResult INTimeIntervalResolutionResult::success(double resolvedTimeInterval) {
    return make(Kind::success, resolvedTimeInterval);
}

INTimeIntervalResolutionResult INTimeIntervalResolutionResult::confirmationRequired(double timeIntervalToConfirm) {
    return make(Kind::confirmationRequired, timeIntervalToConfirm);
}

std::optional<double> INTimeIntervalResolutionResult::timeInterval() const {
    if (auto seconds = std::get_if<double>(&payload())) return *seconds;
    return std::nullopt;
}

std::optional<DateComponents> INDateComponentsResolutionResult::dateComponents() const {
    if (auto components = std::get_if<DateComponents>(&payload())) return *components;
    return std::nullopt;
}

}  // namespace platform
