#pragma once

#include <string>

namespace Vantrel::Platform {

// The full path (UTF-8) of the running program's executable file.
std::string CurrentExecutablePath();

} // namespace Vantrel::Platform
