#pragma once

namespace Vantrel::Platform {

// Whether standard error is a terminal (a console on Windows), where
// progress may be drawn in place.
bool StandardErrorIsTerminal();

} // namespace Vantrel::Platform
