#include "platform/WindowCaption.hpp"

namespace Vantrel::Platform {

std::string FitCaption(std::string_view caption) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < caption.size(); ++at) {
        // Every byte but a continuation byte (10xxxxxx) starts a character.
        if ((static_cast<unsigned char>(caption[at]) & 0xC0) != 0x80 &&
            ++characters > MaxCaptionLength) {
            return std::string(caption.substr(0, at));
        }
    }
    return std::string(caption);
}

} // namespace Vantrel::Platform
