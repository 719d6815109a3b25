#pragma once

#include <string>
#include <vector>

namespace Vantrel::Platform {

// The program's arguments in UTF-8, the program itself first. On Windows
// they are read from the UTF-16 command line, since `argv` holds them in
// the ANSI code page.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

} // namespace Vantrel::Platform
