#include "platform/KnownFolders.hpp"

#include <glib.h>

#include <string_view>

namespace Vantrel::Platform {

namespace {

std::string WithoutTrailingSlash(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    return std::string(path);
}

std::string FromGlib(const char* path) {
    return path != nullptr ? WithoutTrailingSlash(path) : "";
}

} // namespace

std::string KnownFolderPath(KnownFolder folder) {
    switch (folder) {
    case KnownFolder::Desktop:
        return FromGlib(g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP));
    case KnownFolder::Documents:
        return FromGlib(g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS));
    case KnownFolder::RoamingAppData:
        return FromGlib(g_get_user_config_dir());
    case KnownFolder::LocalAppData:
        return FromGlib(g_get_user_data_dir());
    case KnownFolder::ProgramFiles:
        return "/opt";
    case KnownFolder::Windows:
        return "";
    case KnownFolder::System:
        return "/usr/bin";
    }
    return "";
}

std::string TemporaryFolderPath() {
    return FromGlib(g_get_tmp_dir());
}

} // namespace Vantrel::Platform
