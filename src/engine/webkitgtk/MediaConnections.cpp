#include "engine/webkitgtk/MediaConnections.hpp"

namespace Vantrel::Engine::WebKitGtk {

using Platform::Gtk::GErrorPtr;
using Platform::Gtk::GObjectPtr;
using Platform::Gtk::ShareObject;

struct MediaConnections::Connection {
    ~Connection() { StopTimer(); }

    void StopTimer() {
        if (timer != nullptr) {
            g_source_destroy(timer);
            g_source_unref(timer);
            timer = nullptr;
        }
    }

    // Ours as well as libsoup's: closing its socket frees the descriptor
    // even when libsoup never lets go of it.
    GObjectPtr<GSocketConnection> stream;
    GSource* timer = nullptr;
    unsigned requestsRead = 0;
};

namespace {

guint16 RemotePortOf(GSocketAddress* address) {
    return address != nullptr && G_IS_INET_SOCKET_ADDRESS(address)
               ? g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(address))
               : 0;
}

struct TimerTarget {
    MediaConnections* owner;
    guint16 remotePort;
};

} // namespace

std::unique_ptr<MediaConnections> MediaConnections::Listen(SoupServer* server) {
    std::unique_ptr<MediaConnections> connections(new MediaConnections());
    connections->server_ = server;
    connections->service_.reset(g_socket_service_new());
    GObjectPtr<GInetAddress> loopback(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
    GObjectPtr<GSocketAddress> address(g_inet_socket_address_new(loopback.get(), 0));
    GSocketAddress* effective = nullptr;
    GErrorPtr error;
    if (!g_socket_listener_add_address(G_SOCKET_LISTENER(connections->service_.get()),
                                       address.get(), G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP,
                                       nullptr, &effective, error.put())) {
        return nullptr;
    }
    const GObjectPtr<GSocketAddress> bound(effective);
    connections->port_ = RemotePortOf(bound.get());

    MediaConnections* self = connections.get();
    connections->handlers_ = {
        g_signal_connect(server, "request-started",
                         G_CALLBACK(+[](SoupServer*, SoupServerMessage* message, gpointer data) {
                             auto* owner = static_cast<MediaConnections*>(data);
                             if (Connection* connection = owner->Find(message)) {
                                 owner->AwaitRequest(*connection, connection->requestsRead == 0
                                                                      ? FirstRequestTimeout
                                                                      : NextRequestTimeout);
                             }
                         }),
                         self),
        g_signal_connect(server, "request-read",
                         G_CALLBACK(+[](SoupServer*, SoupServerMessage* message, gpointer data) {
                             if (Connection* connection =
                                     static_cast<MediaConnections*>(data)->Find(message)) {
                                 ++connection->requestsRead;
                                 connection->StopTimer();
                             }
                         }),
                         self),
        g_signal_connect(server, "request-finished",
                         G_CALLBACK(+[](SoupServer*, SoupServerMessage* message, gpointer data) {
                             auto* owner = static_cast<MediaConnections*>(data);
                             if (Connection* connection = owner->Find(message)) {
                                 owner->AwaitRequest(*connection, NextRequestTimeout);
                             }
                         }),
                         self),
    };
    g_signal_connect(connections->service_.get(), "incoming", G_CALLBACK(Accept), self);
    g_socket_service_start(connections->service_.get());
    return connections;
}

MediaConnections::~MediaConnections() {
    if (service_) {
        g_socket_service_stop(service_.get());
        g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
        g_signal_handlers_disconnect_by_data(service_.get(), this);
    }
    for (const gulong handler : handlers_) {
        g_signal_handler_disconnect(server_, handler);
    }
    for (auto& [remotePort, connection] : connections_) {
        g_socket_close(g_socket_connection_get_socket(connection->stream.get()), nullptr);
    }
}

gboolean MediaConnections::Accept(GSocketService*, GSocketConnection* stream, GObject*,
                                  gpointer data) {
    auto* self = static_cast<MediaConnections*>(data);
    // Connections libsoup has closed in the meantime count no longer.
    std::erase_if(self->connections_, [](const auto& entry) {
        return g_io_stream_is_closed(G_IO_STREAM(entry.second->stream.get()));
    });
    GObjectPtr<GSocketAddress> local(g_socket_connection_get_local_address(stream, nullptr));
    GObjectPtr<GSocketAddress> remote(g_socket_connection_get_remote_address(stream, nullptr));
    const guint16 remotePort = RemotePortOf(remote.get());
    if (self->connections_.size() >= MaxConnections || remotePort == 0 ||
        self->connections_.contains(remotePort)) {
        g_io_stream_close(G_IO_STREAM(stream), nullptr, nullptr);
        return TRUE;
    }
    auto& connection = self->connections_[remotePort];
    connection = std::make_unique<Connection>();
    connection->stream = ShareObject(stream);
    self->AwaitRequest(*connection, FirstRequestTimeout);
    GErrorPtr error;
    if (!soup_server_accept_iostream(self->server_, G_IO_STREAM(stream), local.get(), remote.get(),
                                     error.put())) {
        self->Close(remotePort);
    }
    return TRUE;
}

MediaConnections::Connection* MediaConnections::Find(SoupServerMessage* message) {
    const auto found =
        connections_.find(RemotePortOf(soup_server_message_get_remote_address(message)));
    return found != connections_.end() ? found->second.get() : nullptr;
}

void MediaConnections::AwaitRequest(Connection& connection, std::chrono::seconds timeout) {
    connection.StopTimer();
    GObjectPtr<GSocketAddress> remote(
        g_socket_connection_get_remote_address(connection.stream.get(), nullptr));
    connection.timer = g_timeout_source_new_seconds(static_cast<guint>(timeout.count()));
    g_source_set_callback(
        connection.timer,
        +[](gpointer data) -> gboolean {
            const auto* target = static_cast<TimerTarget*>(data);
            target->owner->Close(target->remotePort);
            return G_SOURCE_REMOVE;
        },
        new TimerTarget{this, RemotePortOf(remote.get())},
        +[](gpointer data) { delete static_cast<TimerTarget*>(data); });
    g_source_attach(connection.timer, g_main_context_get_thread_default());
}

void MediaConnections::Close(guint16 remotePort) {
    const auto found = connections_.find(remotePort);
    if (found == connections_.end()) {
        return;
    }
    // The record goes first: closing may make libsoup report the request's
    // end, which looks the connection up again.
    const std::unique_ptr<Connection> connection = std::move(found->second);
    connections_.erase(found);
    connection->StopTimer();
    g_socket_close(g_socket_connection_get_socket(connection->stream.get()), nullptr);
}

} // namespace Vantrel::Engine::WebKitGtk
