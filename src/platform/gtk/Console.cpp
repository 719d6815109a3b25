/*
 * Tells whether standard error goes to a terminal, not a file or pipe.
 */
#include "platform/Console.hpp"

#include <unistd.h>

namespace Vantrel::Platform {

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

} // namespace Vantrel::Platform
