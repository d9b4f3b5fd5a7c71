/*
 * Archives a token as a small JSON object that pairs a class tag with the payload, and reads it
 * back. Reading checks the tag, so an archive of anything else is refused.
 */
#include "platform/cloudkit/CKServerChangeToken.hpp"

#include <nlohmann/json.hpp>

namespace platform {
namespace {
constexpr const char* archiveClass = "CKServerChangeToken";
}

Data CKServerChangeToken::archivedData() const {
    return dataFromString(nlohmann::json{{"$class", archiveClass}, {"payload", payload_}}.dump());
}

std::optional<CKServerChangeToken> CKServerChangeToken::unarchive(const Data& data) {
    // With exceptions off, bad bytes parse to a discarded value, which fails the object check
    // below.
    auto json = nlohmann::json::parse(stringFromData(data), nullptr, false);
    if (!json.is_object()) return std::nullopt;
    auto type = json.find("$class");
    auto payload = json.find("payload");
    if (type == json.end() || payload == json.end() || !type->is_string() || !payload->is_string()) {
        return std::nullopt;
    }
    if (type->get<std::string>() != archiveClass) return std::nullopt;
    return CKServerChangeToken(payload->get<std::string>());
}

}  // namespace platform
