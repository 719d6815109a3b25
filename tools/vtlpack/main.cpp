/*
 * Passes the command line without the program name, together with the standard streams, to
 * RunVtlpack and returns its exit code.
 */
#include "platform/CommandLine.hpp"
#include "platform/Console.hpp"
#include "platform/LibrarySearch.hpp"
#include "vtlpack/Vtlpack.hpp"

#include <iostream>

int main(int argc, char** argv) {
    using namespace Vantrel;
    Platform::LoadLibrariesFromSystemFoldersOnly();
    std::vector<std::string> arguments = Platform::CommandLineArguments(argc, argv);
    // Erasing from an empty list would be undefined.
    if (!arguments.empty()) {
        arguments.erase(arguments.begin());
    }
    return Vtlpack::RunVtlpack(arguments,
                               {std::cout, std::cerr, Platform::StandardErrorIsTerminal()});
}
