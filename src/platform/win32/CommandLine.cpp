/*
 * Returns the program's arguments, taken from the wide command line so that characters outside the
 * ANSI code page are kept. The argv given is used only when splitting that line fails.
 */
#include "platform/CommandLine.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <shellapi.h>

namespace Vantrel::Platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    int count = 0;
    Win32::LocalMemory<LPWSTR*> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!arguments) {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) {
        result.push_back(Win32::Narrow(arguments.get()[i]));
    }
    return result;
}

} // namespace Vantrel::Platform
