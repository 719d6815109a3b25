#pragma once

namespace Vantrel::Platform {

// Makes the libraries the process loads from here on come from the system's
// own folders (and those the program adds), never from the folder of the
// executable or the current folder, where anyone who can leave a file
// beside a downloaded program could put one of a system library's names.
// Call it first thing: a library loaded before it was found the old way.
// On Linux the dynamic linker never looks in either folder; nothing to do.
void LoadLibrariesFromSystemFoldersOnly();

} // namespace Vantrel::Platform
