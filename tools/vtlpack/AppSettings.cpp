/*
 * Parses the settings bytes as an INI file and picks four values of [App], leaving empty ones for
 * the caller to judge.
 */
#include "vtlpack/AppSettings.hpp"

#include "archive/MemIniFile.hpp"

namespace Vantrel::Vtlpack {

RequiredSettings ReadRequiredSettings(std::string_view iniBytes) {
    Archive::TMemIniFile ini;
    ini.LoadFromBytes(iniBytes);
    return {ini.ReadString("App", "ID", ""), ini.ReadString("App", "Name", ""),
            ini.ReadString("App", "DirName", ""), ini.ReadString("App", "IndexHtml", "index.html")};
}

} // namespace Vantrel::Vtlpack
