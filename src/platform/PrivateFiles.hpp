#pragma once

namespace Vantrel::Platform {

// What the runtime creates for itself is the user's alone. On Linux the
// process's file creation mask becomes 077 once, at start, so the data
// folder, the libraries extracted there and everything the browser engine's
// processes (started by this one) write under it are 0700 and 0600. Files
// written for a page and programs the runtime starts keep the user's own
// mask, through a UserFileModes scope. On Windows the data folder lies in
// the user's profile, whose access list already keeps it the user's, and
// both do nothing.
void KeepCreatedFilesPrivate();

// While it lives, files and folders are created with the user's own mask
// and processes started inherit it; afterwards they are private again. For
// the UI thread, which starts processes and writes files for pages; scopes
// may nest.
class UserFileModes {
  public:
    UserFileModes();
    UserFileModes(const UserFileModes&) = delete;
    UserFileModes& operator=(const UserFileModes&) = delete;
    ~UserFileModes();
};

} // namespace Vantrel::Platform
