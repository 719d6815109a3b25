#pragma once

#include "platform/gtk/GtkHandles.hpp"

#include <libsoup/soup.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Vantrel::Engine::WebKitGtk {

// The media server's connections, accepted here rather than by libsoup: any
// local account can reach the loopback port, and libsoup 3.2 keeps the
// descriptor of every connection abandoned before its request's headers
// end, so a few hundred such connections would leave the process without
// descriptors for good. At most MaxConnections are open at once (more are
// closed as they come); a connection whose request's headers do not arrive
// in time is closed, its descriptor with it, whatever libsoup keeps.
// Everything here runs on the server's thread.
class MediaConnections {
  public:
    static constexpr std::size_t MaxConnections = 64;
    // For the first request's headers, from the moment of connecting.
    static constexpr std::chrono::seconds FirstRequestTimeout{5};
    // For a later request on a kept-alive connection, from the end of the
    // answer before it.
    static constexpr std::chrono::seconds NextRequestTimeout{30};

    // Listens on 127.0.0.1, on a port the system picks, in the calling
    // thread's default main context, and hands every connection it keeps to
    // `server`; nullptr when it cannot listen.
    static std::unique_ptr<MediaConnections> Listen(SoupServer* server);
    ~MediaConnections();
    MediaConnections(const MediaConnections&) = delete;
    MediaConnections& operator=(const MediaConnections&) = delete;

    unsigned Port() const { return port_; }

  private:
    struct Connection;

    MediaConnections() = default;
    static gboolean Accept(GSocketService*, GSocketConnection* connection, GObject*, gpointer self);
    Connection* Find(SoupServerMessage* message);
    void AwaitRequest(Connection& connection, std::chrono::seconds timeout);
    void Close(guint16 remotePort);

    SoupServer* server_ = nullptr;
    Platform::Gtk::GObjectPtr<GSocketService> service_;
    unsigned port_ = 0;
    std::vector<gulong> handlers_;
    // By the client's port, which tells loopback connections apart.
    std::unordered_map<guint16, std::unique_ptr<Connection>> connections_;
};

} // namespace Vantrel::Engine::WebKitGtk
