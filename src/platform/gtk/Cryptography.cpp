/*
 * Supplies random bytes from the kernel and HMAC-SHA-256 digests, both as raw bytes in a string.
 * No value means failure; a partly filled buffer is not returned.
 */
#include "platform/Cryptography.hpp"

#include "platform/gtk/GtkHandles.hpp"

#include <sys/random.h>

#include <cerrno>

namespace Vantrel::Platform {

std::optional<std::string> SecureRandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t filled = 0;
    while (filled < count) {
        // May give fewer bytes than asked, so the next round asks for the rest: with 1000 wanted
        // and 256 got, 744 more go in at offset 256.
        const ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

std::optional<std::string> HmacSha256(std::string_view key, std::string_view message) {
    const Gtk::HmacPtr hmac(
        g_hmac_new(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(key.data()), key.size()));
    if (!hmac) {
        return std::nullopt;
    }
    g_hmac_update(hmac.get(), reinterpret_cast<const guchar*>(message.data()),
                  static_cast<gssize>(message.size()));
    std::string digest(g_checksum_type_get_length(G_CHECKSUM_SHA256), '\0');
    // Holds the room on input and the bytes written on return, 32 for SHA-256.
    gsize length = digest.size();
    g_hmac_get_digest(hmac.get(), reinterpret_cast<guint8*>(digest.data()), &length);
    digest.resize(length);
    return digest;
}

} // namespace Vantrel::Platform
