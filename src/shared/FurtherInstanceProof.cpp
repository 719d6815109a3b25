/*
 * Makes and checks a proof of 128 hexadecimal characters: a 32-byte nonce, then the HMAC-SHA256,
 * keyed by the password, of a purpose label, the application ID, the address and that nonce. The
 * nonce is readable in the proof, so the checking side can compute the digest again from its own
 * password, ID and address and compare. Failure gives an empty proof when making and false when
 * checking.
 */
#include "shared/FurtherInstanceProof.hpp"

#include "platform/Cryptography.hpp"

#include <optional>

namespace Vantrel::Shared {

namespace {

constexpr std::size_t NonceSize = 32;
constexpr std::size_t DigestSize = 32;
// Keeps a digest of this kind apart from any other made with the password.
constexpr std::string_view Purpose = "Vantrel further instance";

constexpr char HexDigits[] = "0123456789abcdef";

std::string ToHex(std::string_view bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // A plain char may be negative, and shifting it would give an index outside the table; as
        // unsigned, 0xA7 gives "a7".
        const auto byte = static_cast<unsigned char>(c);
        hex += HexDigits[byte >> 4];
        hex += HexDigits[byte & 0x0F];
    }
    return hex;
}

// Takes lower case only, the form ToHex writes; -1 marks any other character.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// A zero byte goes before each part, so that "ab" with "c" and "a" with "bc" make different
// messages. Changing the order or the label makes proofs from the two sides disagree.
std::optional<std::string> DigestFor(std::string_view password, std::string_view appId,
                                     std::string_view url, std::string_view nonce) {
    std::string message(Purpose);
    for (const std::string_view part : {appId, url, nonce}) {
        message += '\0';
        message += part;
    }
    return Platform::HmacSha256(password, message);
}

// Takes as long whatever the texts hold, so timing tells nothing of where a
// guess went wrong.
bool SameBytes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

} // namespace

std::string FurtherInstanceProofWithNonce(std::string_view password, std::string_view appId,
                                          std::string_view url, std::string_view nonce) {
    const std::optional<std::string> digest = DigestFor(password, appId, url, nonce);
    // The check cuts the proof at a fixed place, so a nonce of another length could never be
    // verified.
    if (nonce.size() != NonceSize || !digest) {
        return {};
    }
    return ToHex(nonce) + ToHex(*digest);
}

std::string MakeFurtherInstanceProof(std::string_view password, std::string_view appId,
                                     std::string_view url) {
    const std::optional<std::string> nonce = Platform::SecureRandomBytes(NonceSize);
    if (!nonce) {
        return {};
    }
    return FurtherInstanceProofWithNonce(password, appId, url, *nonce);
}

bool IsFurtherInstanceProofValid(std::string_view proof, std::string_view password,
                                 std::string_view appId, std::string_view url) {
    // Once the length is right, both cuts below are in range and the given digest is 32 bytes
    // long.
    if (proof.size() != 2 * (NonceSize + DigestSize)) {
        return false;
    }
    const std::optional<std::string> nonce = FromHex(proof.substr(0, 2 * NonceSize));
    const std::optional<std::string> given = FromHex(proof.substr(2 * NonceSize));
    if (!nonce || !given) {
        return false;
    }
    const std::optional<std::string> expected = DigestFor(password, appId, url, *nonce);
    return expected && SameBytes(*expected, *given);
}

} // namespace Vantrel::Shared
