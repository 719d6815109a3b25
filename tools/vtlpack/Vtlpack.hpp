#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel::Vtlpack {

// A request vtlpack refuses or cannot carry out; the message says why.
class EVtlpackError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Console {
    std::ostream& out;
    std::ostream& err;
    // Draw progress on `err` (a terminal).
    bool showProgress = false;
};

// Runs vtlpack with `arguments` (without the program name) and returns its
// exit code: 0 done, 1 failed, 2 wrong usage.
int RunVtlpack(const std::vector<std::string>& arguments, Console console);

} // namespace Vantrel::Vtlpack
