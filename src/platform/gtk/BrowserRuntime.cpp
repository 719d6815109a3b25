/*
 * Asks the engine library for its version and returns it as UTF-8. No value means the library
 * lacks the function, while an empty string means the call left no version text. The text is
 * converted before its memory goes back to the allocator it came from.
 */
#include "platform/BrowserRuntime.hpp"

#include <cstdint>
#include <cstdlib>

namespace Vantrel::Platform {

namespace {

// The engine library speaks the loader's interface with UTF-16 strings.
using GetVersionFunction = std::int32_t(const char16_t* browserExecutableFolder,
                                        char16_t** versionInfo);
using FreeFunction = void(void* memory);

std::string Utf8FromUtf16(const char16_t* text) {
    std::string result;
    for (; *text != 0; ++text) {
        char32_t c = *text;
        // Reading text[1] stays in bounds, as the current unit is not the terminator. The pair
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and ++text skips its second half.
        if (c >= 0xD800 && c <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (*++text - 0xDC00);
        }
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else if (c < 0x800) {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            result += static_cast<char>(0xE0 | (c >> 12));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // 0x1F600 becomes F0 9F 98 80.
            result += static_cast<char>(0xF0 | (c >> 18));
            result += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

} // namespace

std::optional<std::string> QueryAvailableBrowserVersion(const DynamicLibrary& loader) {
    auto* getVersion =
        loader.FunctionNamed<GetVersionFunction>("GetAvailableCoreWebView2BrowserVersionString");
    if (getVersion == nullptr) {
        return std::nullopt;
    }
    // Starts as null so that a call that sets nothing can be told apart below.
    char16_t* version = nullptr;
    getVersion(nullptr, &version);
    std::string text = version != nullptr ? Utf8FromUtf16(version) : std::string();
    // A library that exports its own CoTaskMemFree gets its memory back
    // through it; otherwise the string came from malloc.
    if (auto* free = loader.FunctionNamed<FreeFunction>("CoTaskMemFree"); free != nullptr) {
        free(version);
    } else {
        std::free(version);
    }
    return text;
}

} // namespace Vantrel::Platform
