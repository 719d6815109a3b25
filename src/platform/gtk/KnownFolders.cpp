/*
 * Maps each known folder to a Linux path: GLib supplies the user's own folders, the rest are
 * fixed. Paths from GLib lose their trailing slashes.
 */
#include "platform/KnownFolders.hpp"

#include <glib.h>

#include <string_view>

namespace Vantrel::Platform {

namespace {

// Stops at one character so that the root survives: "/home/user/" becomes "/home/user", while "/"
// stays as it is.
std::string WithoutTrailingSlash(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    return std::string(path);
}

// A null path becomes an empty string, as a std::string_view must not be built from null.
std::string FromGlib(const char* path) {
    return path != nullptr ? WithoutTrailingSlash(path) : "";
}

// Where a desktop has not set up its user folders (GLib then names a
// Desktop folder that may not exist), files go home.
std::string UserDirectoryOrHome(GUserDirectory directory) {
    const char* path = g_get_user_special_dir(directory);
    // GLib returns null for a folder that is not set up, so that is tested before the file check.
    const bool usable = path != nullptr && g_file_test(path, G_FILE_TEST_IS_DIR);
    return FromGlib(usable ? path : g_get_home_dir());
}

} // namespace

std::string KnownFolderPath(KnownFolder folder) {
    switch (folder) {
    case KnownFolder::Desktop:
        return UserDirectoryOrHome(G_USER_DIRECTORY_DESKTOP);
    case KnownFolder::Documents:
        return UserDirectoryOrHome(G_USER_DIRECTORY_DOCUMENTS);
    case KnownFolder::Downloads:
        return UserDirectoryOrHome(G_USER_DIRECTORY_DOWNLOAD);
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
    // Reached only by a value outside the cases above.
    return "";
}

std::string TemporaryFolderPath() {
    return FromGlib(g_get_tmp_dir());
}

} // namespace Vantrel::Platform
