#pragma once

#include <string>
#include <string_view>

namespace Vantrel::Vtlpack {

// The keys of section App that every packaged application must have.
struct RequiredSettings {
    std::string id;
    std::string name;
    std::string dirName;
    // Not required: the start page, "index.html" when absent.
    std::string indexHtml;
};

// Reads them from the bytes of a vtl.ini; absent keys come back empty.
RequiredSettings ReadRequiredSettings(std::string_view iniBytes);

} // namespace Vantrel::Vtlpack
