#pragma once

#include "platform/Target.hpp"
#include "platform/Utf8Path.hpp"

#include <filesystem>
#include <string>
#include <string_view>

// File-name rules of the target: backslash and drive letters on Windows,
// "/" on Linux. Every helper takes the style so both rule sets can be
// exercised on any host; callers use the native default.
namespace Vantrel::Shared::Paths {

enum class PathStyle { Windows, Posix };

inline constexpr PathStyle NativePathStyle =
    Platform::IsWindows ? PathStyle::Windows : PathStyle::Posix;

char PathDelimiter(PathStyle style = NativePathStyle);

// The folder part with its trailing delimiter ("" when there is none).
std::string ExtractFilePath(std::string_view path, PathStyle style = NativePathStyle);
// The folder part without its trailing delimiter.
std::string ExtractFileDir(std::string_view path, PathStyle style = NativePathStyle);
std::string ExtractFileName(std::string_view path, PathStyle style = NativePathStyle);
// The file name's extension with its dot, or "" when the name has none.
std::string ExtractFileExt(std::string_view path, PathStyle style = NativePathStyle);
std::string ChangeFileExt(std::string_view path, std::string_view extension,
                          PathStyle style = NativePathStyle);
std::string IncludeTrailingPathDelimiter(std::string_view path, PathStyle style = NativePathStyle);

// A path a page gives, made absolute: one the target calls absolute (a drive
// letter and colon or "\\\\" on Windows, a leading "/" on Linux) stays as it
// is; any other is taken below `appDirPath` (the executable's folder with its
// trailing delimiter). Either separator is accepted, so pages written for one
// system run on the other; the result uses the target's.
std::string ResolveAppPath(std::string_view path, std::string_view appDirPath,
                           PathStyle style = NativePathStyle);

// A filesystem path from UTF-8 text and back (the one place is the platform
// layer's, which code below this module uses directly).
using Platform::PathFromUtf8;
using Platform::Utf8FromPath;

// The application's own pages live at file:/// addresses (the scheme in any
// case); only they may call the bridge or get permissions without a prompt.
bool IsAppPageAddress(std::string_view address);

// Whether an application ID can name the data folder: one plain folder
// name, so that the folder (which the installation flow may delete) always
// lies inside the user's local application-data folder.
bool IsUsableAppID(std::string_view id);

} // namespace Vantrel::Shared::Paths
