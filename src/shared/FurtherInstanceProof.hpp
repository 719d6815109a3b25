#pragma once

// How a further instance of a password-protected application shows that
// the instance which started it had the password typed: the starter passes a
// proof in the child's environment, keyed by the password, bound to the
// application and the address, made fresh for every start. A start by hand
// has none and gets the prompt.

#include <string>
#include <string_view>

namespace Vantrel::Shared {

// The environment variable that carries the proof to the started instance.
inline constexpr std::string_view FurtherInstanceProofVariable = "VTL_FURTHER_INSTANCE_PROOF";

// A proof for one start of application `appId` at `url`, with a nonce from
// the system's random source; empty when the system gave no random bytes
// (such a start gets the prompt).
std::string MakeFurtherInstanceProof(std::string_view password, std::string_view appId,
                                     std::string_view url);

// The same with the nonce given (32 bytes): the nonce and the keyed digest
// over it, as hexadecimal text.
std::string FurtherInstanceProofWithNonce(std::string_view password, std::string_view appId,
                                          std::string_view url, std::string_view nonce);

// Whether `proof` was made with this password for this application and
// address.
bool IsFurtherInstanceProofValid(std::string_view proof, std::string_view password,
                                 std::string_view appId, std::string_view url);

} // namespace Vantrel::Shared
