/*
 * Turns errno or a GLib error into a SystemError holding its message.
 */
#include "platform/gtk/SystemError.hpp"

#include <cerrno>
#include <cstring>

namespace Vantrel::Platform {

SystemError LastSystemError() {
    // Saved first, as later library calls may change errno.
    const int code = errno;
    return {std::strerror(code)};
}

namespace Gtk {

SystemError SystemErrorFrom(const GError* error) {
    if (error == nullptr || error->message == nullptr) {
        return {"Unknown error"};
    }
    return {error->message};
}

} // namespace Gtk

} // namespace Vantrel::Platform
