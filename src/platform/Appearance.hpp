#pragma once

namespace Vantrel::Platform {

// Asks the toolkit for its dark variant of the native look (GTK's
// prefer-dark setting). Windows keeps its look.
void SetPreferDarkAppearance(bool dark);

} // namespace Vantrel::Platform
