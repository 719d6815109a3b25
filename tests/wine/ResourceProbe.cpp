// Reads back what the packager stamped into an executable, through the
// system's own resource and version functions, and prints it line by line:
//   group N                       the "MAINICON" icon group's entry count
//   icon ID SIZE LANGUAGE         each entry's RT_ICON resource
//   KEY=TEXT                      the version texts of 040904E4
//   FixedFileVersion=A.B.C.D      the numbers of the fixed part, which the
//   FixedProductVersion=A.B.C.D   file's Properties show as its version
//
//   vtl_resource_probe EXECUTABLE
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Converts in two passes: the first call only measures, the second fills a string of that size. A
// length of -1 means the text ends at its null.
std::string Utf8(const wchar_t* text, int length = -1) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    // With -1 the measured size counts the terminator, so "Comments" measures 9 and the pop leaves
    // 8 characters. An explicit length counts none, so nothing is dropped; a failed conversion
    // gives size 0 and an empty string.
    if (length < 0 && !out.empty()) {
        out.pop_back();
    }
    return out;
}

// Fails only when the file cannot be loaded or has no group. An entry whose icon is absent is
// printed as missing and still counts as success.
bool PrintIconGroup(const wchar_t* path) {
    // Mapped as data only, so no code of the executable runs.
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        std::printf("failed: LoadLibraryExW %lu\n", GetLastError());
        return false;
    }
    bool ok = false;
    HRSRC group = FindResourceW(module, L"MAINICON", RT_GROUP_ICON);
    HGLOBAL loaded = group != nullptr ? LoadResource(module, group) : nullptr;
    const auto* bytes = static_cast<const unsigned char*>(loaded ? LockResource(loaded) : nullptr);
    if (bytes == nullptr) {
        std::printf("failed: no MAINICON group\n");
    } else {
        // The group starts with three little-endian 16-bit words, the count being the third: bytes
        // 07 00 give 7.
        const unsigned count = bytes[4] | bytes[5] << 8;
        std::printf("group %u\n", count);
        for (unsigned i = 0; i < count; ++i) {
            // Entries of 14 bytes follow the 6-byte header, so entry 2 starts at offset 34; its
            // last word, at 12, is the icon's resource ID.
            const unsigned char* entry = bytes + 6 + 14 * i;
            const unsigned id = entry[12] | entry[13] << 8;
            // Asks for US English, language 1033.
            HRSRC icon = FindResourceExW(module, RT_ICON, MAKEINTRESOURCEW(id),
                                         MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
            std::printf("icon %u %lu %s\n", id, icon ? SizeofResource(module, icon) : 0,
                        icon ? "1033" : "missing");
        }
        ok = true;
    }
    // The group's bytes lie in the mapped module, so it is released only after the loop.
    FreeLibrary(module);
    return ok;
}

bool PrintVersionTexts(const wchar_t* path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    std::vector<unsigned char> block(size);
    // A zero size is tested first, so an empty block is never queried.
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, block.data())) {
        std::printf("failed: no version information\n");
        return false;
    }
    for (const wchar_t* key : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                               L"LegalCopyright", L"LegalTrademarks", L"OriginalFilename",
                               L"ProgramID", L"ProductName", L"ProductVersion", L"Comments"}) {
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904E4\\") + key;
        wchar_t* text = nullptr;
        UINT length = 0;
        // On success text points into block and must not be freed. A missing key is reported
        // without failing the probe.
        if (VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length)) {
            std::printf("%s=%s\n", Utf8(key).c_str(), Utf8(text).c_str());
        } else {
            std::printf("%s missing\n", Utf8(key).c_str());
        }
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        length < sizeof(VS_FIXEDFILEINFO)) {
        std::printf("failed: no fixed part\n");
        return false;
    }
    // Each 32-bit half packs two numbers, high word first: 0x00010002 prints as 1.2.
    std::printf("FixedFileVersion=%u.%u.%u.%u\n", unsigned{HIWORD(fixed->dwFileVersionMS)},
                unsigned{LOWORD(fixed->dwFileVersionMS)}, unsigned{HIWORD(fixed->dwFileVersionLS)},
                unsigned{LOWORD(fixed->dwFileVersionLS)});
    std::printf("FixedProductVersion=%u.%u.%u.%u\n", unsigned{HIWORD(fixed->dwProductVersionMS)},
                unsigned{LOWORD(fixed->dwProductVersionMS)},
                unsigned{HIWORD(fixed->dwProductVersionLS)},
                unsigned{LOWORD(fixed->dwProductVersionLS)});
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv);

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::printf("usage: vtl_resource_probe EXECUTABLE\n");
        return 2;
    }
    // Both results are stored before they are combined, so a failed icon check does not suppress
    // the version output.
    const bool icons = PrintIconGroup(argv[1]);
    const bool texts = PrintVersionTexts(argv[1]);
    return icons && texts ? 0 : 1;
}
