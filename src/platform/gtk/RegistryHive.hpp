#pragma once

#include "platform/Registry.hpp"

#include <memory>
#include <string>

namespace Vantrel::Platform::Gtk {

// The user's registry on Linux: one SQLite database per user, shared by
// every app as HKEY_CURRENT_USER is, at $XDG_CONFIG_HOME/vantrel/registry.db.
std::string DefaultRegistryHivePath();

// The hive at `path`, created with its folder on the first write. Every call
// is one transaction on a connection of its own, so instances running at
// once lose nothing; a damaged or unwritable file gives errors, not a crash.
//
// Tables: registry_keys(id, parent, name) with the root as id 1 and name "";
// registry_values(key, name, type, data) with the Windows type codes (1 a
// string, 2 an expandable string, text in UTF-8; others a blob). Names
// compare with SQLite's NOCASE, which folds A to Z only.
std::unique_ptr<Registry> OpenRegistryHive(std::string path);

} // namespace Vantrel::Platform::Gtk
