/*
 * Tells a console from a redirection: GetConsoleMode fails for files and pipes.
 */
#include "platform/Console.hpp"

#include <windows.h>

namespace Vantrel::Platform {

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

} // namespace Vantrel::Platform
