#pragma once
// Universally unique identifiers: random (version 4) values that name records
// across processes and devices. Plain value, safe to copy between threads;
// UUID::make() may be called from any thread.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    // The nil UUID (all zero bits); use make() for a fresh identifier.
    constexpr UUID() = default;
    constexpr explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

    // A fresh random version-4 UUID from the operating system's random source.
    static UUID make();
    // Reads the canonical 8-4-4-4-12 hexadecimal form in either case; anything else
    // gives no value.
    static std::optional<UUID> fromString(std::string_view text);

    // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F": upper case, as the platform writes it.
    std::string uuidString() const;
    const Bytes& bytes() const { return bytes_; }

    constexpr auto operator<=>(const UUID&) const = default;

private:
    Bytes bytes_{};
};

}  // namespace platform

template <>
struct std::hash<platform::UUID> {
    std::size_t operator()(const platform::UUID& uuid) const noexcept;
};
