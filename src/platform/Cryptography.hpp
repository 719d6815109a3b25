#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The system's cryptographic primitives, for the few places that must tell a
// secret's holder from anyone else.
namespace Vantrel::Platform {

// `count` bytes from the system's cryptographic random source, nullopt when
// it gives none.
std::optional<std::string> SecureRandomBytes(std::size_t count);

// HMAC-SHA-256 of `message` under `key`: 32 bytes, nullopt when the system
// cannot compute it.
std::optional<std::string> HmacSha256(std::string_view key, std::string_view message);

} // namespace Vantrel::Platform
