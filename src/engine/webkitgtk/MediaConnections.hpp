#pragma once

#include "platform/gtk/GtkHandles.hpp"

#include <libsoup/soup.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Vantrel::Engine::WebKitGtk {

// The media server's connections, accepted here rather than by libsoup: any
// local account can reach the loopback port, and libsoup 3.2 keeps the
// descriptor of every connection abandoned before its request's headers
// end, so a few hundred such connections would leave the process without
// descriptors for good. At most MaxConnections are open at once; a
// connection whose request's headers do not arrive in time is closed, its
// descriptor with it, whatever libsoup keeps.
//
// A flood must neither keep the page's own connections waiting nor take
// their places: the queue of connections the system has completed is deep
// and emptied at every wake-up (a shallow one that overflows makes every
// client, the page's too, wait a second or more for its retry), and with
// all places taken a newcomer takes the place of the connection that has
// waited longest for a request, the cheapest to lose; one in the middle of
// a request keeps its place.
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
    // A client's address and port, which tell loopback connections apart.
    using ClientKey = std::uint64_t;

    MediaConnections() = default;
    void WatchListener();
    static gboolean AcceptPending(GSocket*, GIOCondition, gpointer self);
    void Admit(GSocket* socket);
    bool MakeRoom();
    Connection* Find(SoupServerMessage* message);
    void AwaitRequest(Connection& connection, std::chrono::seconds timeout);
    void Close(ClientKey client);

    SoupServer* server_ = nullptr;
    Platform::Gtk::GObjectPtr<GSocket> listener_;
    // Either the listener's watch or, after a failed accept, the pause
    // before the next try.
    Platform::Gtk::SourcePtr accepting_;
    unsigned port_ = 0;
    std::vector<gulong> handlers_;
    std::unordered_map<ClientKey, std::unique_ptr<Connection>> connections_;
    // Orders the connections by when they began to wait for a request.
    std::uint64_t waits_ = 0;
};

} // namespace Vantrel::Engine::WebKitGtk
