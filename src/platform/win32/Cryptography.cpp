/*
 * Gets random bytes and HMAC-SHA256 digests from CNG, the Windows cryptography API, as raw binary
 * strings that may hold zero bytes. Both operations check sizes against ULONG first; a refused
 * size or a failed CNG call gives an empty optional, so no partial output gets out.
 */
#include "platform/Cryptography.hpp"

#include "platform/win32/Win32Handles.hpp"

#include <climits>

namespace Vantrel::Platform {

namespace {

// Success and informational codes are the non-negative ones; warnings and errors have the top bit
// set.
bool Succeeded(NTSTATUS status) {
    return status >= 0;
}

PUCHAR BytesOf(std::string_view text) {
    // CNG takes its input through non-const pointers but only reads it.
    return reinterpret_cast<PUCHAR>(const_cast<char*>(text.data()));
}

} // namespace

std::optional<std::string> SecureRandomBytes(std::size_t count) {
    // CNG takes 32-bit sizes: without this check a count of 4294967296 would be cast to 0.
    if (count > ULONG_MAX) {
        return std::nullopt;
    }
    std::string bytes(count, '\0');
    if (!Succeeded(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()),
                                   static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> HmacSha256(std::string_view key, std::string_view message) {
    if (key.size() > ULONG_MAX || message.size() > ULONG_MAX) {
        return std::nullopt;
    }
    // Declared before the hash so that it is destroyed after it: the provider must stay open while
    // the hash exists.
    Win32::AlgorithmProvider algorithm;
    if (!Succeeded(BCryptOpenAlgorithmProvider(algorithm.put(), BCRYPT_SHA256_ALGORITHM, nullptr,
                                               BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
        return std::nullopt;
    }
    Win32::HashObject hash;
    if (!Succeeded(BCryptCreateHash(algorithm.get(), hash.put(), nullptr, 0, BytesOf(key),
                                    static_cast<ULONG>(key.size()), 0)) ||
        !Succeeded(
            BCryptHashData(hash.get(), BytesOf(message), static_cast<ULONG>(message.size()), 0))) {
        return std::nullopt;
    }
    // CNG wants the exact digest size, 256 bits / 8 = 32 bytes.
    std::string digest(32, '\0');
    if (!Succeeded(BCryptFinishHash(hash.get(), reinterpret_cast<PUCHAR>(digest.data()),
                                    static_cast<ULONG>(digest.size()), 0))) {
        return std::nullopt;
    }
    return digest;
}

} // namespace Vantrel::Platform
