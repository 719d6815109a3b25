#pragma once

#include "bridge/BridgeContext.hpp"
#include "bridge/CallAnswer.hpp"
#include "bridge/CallMessage.hpp"
#include "bridge/Files.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

// vtl.base64: files from Base64 text.
namespace Vantrel::Bridge {

class EBase64Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The bytes of Base64 text (RFC 2045). Line breaks and blanks are skipped;
// any other character outside the alphabet, text after the padding, or a
// last group too short to hold a byte throws EBase64Error. Nothing else is
// removed first, so a data-URL prefix is an error.
// Given to `output` in pieces as they are decoded; an error found late
// follows the pieces before it.
void DecodeBase64(std::string_view text, TByteOutput& output);
std::string DecodeBase64(std::string_view text);

// RFC 4648 Base64 with padding and no line breaks.
std::string EncodeBase64(std::string_view bytes);

TCallAnswer Base64DecodeToFile(TBridgeContext& context, const TCallMessage& call);

} // namespace Vantrel::Bridge
