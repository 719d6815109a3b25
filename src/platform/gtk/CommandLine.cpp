/*
 * Copies the arguments into strings, the program's name included.
 */
#include "platform/CommandLine.hpp"

namespace Vantrel::Platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace Vantrel::Platform
