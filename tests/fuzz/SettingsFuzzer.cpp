// The project settings: any bytes as vtl.ini, read as start-up reads them.

#include "archive/MemIniFile.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vantrel::Archive;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TMemIniFile ini;
    ini.LoadFromBytes(bytes);
    // The same key is read as text, number and boolean, so each conversion meets whatever value
    // the input gave it.
    for (const char* key : {"ID", "Name", "DirName", "Width", "FullScreen", "AllowInstances"}) {
        ini.ReadString("App", key, "");
        ini.ReadInteger("App", key, -1);
        ini.ReadBool("App", key, false);
    }
    // The whole input goes in directly, without having to form a section and key first.
    TryDecodeInteger(bytes);
    return 0;
}
