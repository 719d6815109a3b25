#pragma once

namespace Vantrel::Platform::Gtk {

// Initializes GTK on first use (start-up dialogs come before any main
// window). False when there is no display to show windows on.
bool EnsureGtkInitialized();

// Runs the default main context until `done` is true.
void IterateMainContextUntil(const bool& done);

} // namespace Vantrel::Platform::Gtk
