#include "engine/webkitgtk/MediaConnections.hpp"

#include <sys/socket.h>

#include <cstring>

namespace Vantrel::Engine::WebKitGtk {

using Platform::Gtk::GErrorPtr;
using Platform::Gtk::GObjectPtr;
using Platform::Gtk::SourcePtr;

struct MediaConnections::Connection {
    // Ours as well as libsoup's: closing its socket frees the descriptor
    // even when libsoup never lets go of it.
    GObjectPtr<GSocketConnection> stream;
    std::uint64_t client = 0;
    SourcePtr timer;
    unsigned requestsRead = 0;
    // From the end of a request's headers to the end of its answer.
    bool inRequest = false;
    std::uint64_t waitingSince = 0;
};

namespace {

// Connections taken from the queue at one wake-up: between batches the
// connections already kept, and libsoup's reading of the requests waiting in
// those just taken, get their turn. Half the places, so that one batch
// displaces at most half the connections kept.
constexpr std::size_t AcceptBatch = MediaConnections::MaxConnections / 2;
// After an accept fails for want of descriptors or memory: the queue stays
// readable, and trying again at once would only spin.
constexpr guint AcceptPauseMilliseconds = 100;

// 0 for anything but an IPv4 address with a port.
std::uint64_t ClientKeyOf(GSocketAddress* address) {
    if (address == nullptr || !G_IS_INET_SOCKET_ADDRESS(address)) {
        return 0;
    }
    auto* inet = G_INET_SOCKET_ADDRESS(address);
    GInetAddress* host = g_inet_socket_address_get_address(inet);
    if (g_inet_address_get_family(host) != G_SOCKET_FAMILY_IPV4) {
        return 0;
    }
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, g_inet_address_to_bytes(host), sizeof bytes);
    const guint16 port = g_inet_socket_address_get_port(inet);
    return port == 0 ? 0 : (std::uint64_t{bytes} << 16) | port;
}

struct TimerTarget {
    MediaConnections* owner;
    std::uint64_t client;
};

} // namespace

std::unique_ptr<MediaConnections> MediaConnections::Listen(SoupServer* server) {
    std::unique_ptr<MediaConnections> connections(new MediaConnections());
    connections->server_ = server;
    GErrorPtr error;
    connections->listener_.reset(g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM,
                                              G_SOCKET_PROTOCOL_TCP, error.put()));
    if (!connections->listener_) {
        return nullptr;
    }
    GSocket* listener = connections->listener_.get();
    g_socket_set_blocking(listener, FALSE);
    // The system bounds it by its own limit.
    g_socket_set_listen_backlog(listener, SOMAXCONN);
    GObjectPtr<GInetAddress> loopback(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
    GObjectPtr<GSocketAddress> address(g_inet_socket_address_new(loopback.get(), 0));
    if (!g_socket_bind(listener, address.get(), FALSE, error.put()) ||
        !g_socket_listen(listener, error.put())) {
        return nullptr;
    }
    GObjectPtr<GSocketAddress> bound(g_socket_get_local_address(listener, error.put()));
    if (!bound) {
        return nullptr;
    }
    connections->port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound.get()));

    MediaConnections* self = connections.get();
    const auto awaitNext = +[](SoupServer*, SoupServerMessage* message, gpointer data) {
        auto* owner = static_cast<MediaConnections*>(data);
        if (Connection* connection = owner->Find(message)) {
            owner->AwaitRequest(*connection, NextRequestTimeout);
        }
    };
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
                                 connection->inRequest = true;
                                 connection->timer.reset();
                             }
                         }),
                         self),
        g_signal_connect(server, "request-finished", G_CALLBACK(awaitNext), self),
        // A client gone in the middle of an answer: libsoup ends the
        // connection, and should it keep the descriptor, the timer closes it.
        g_signal_connect(server, "request-aborted", G_CALLBACK(awaitNext), self),
    };
    connections->WatchListener();
    return connections;
}

MediaConnections::~MediaConnections() {
    accepting_.reset();
    if (listener_) {
        g_socket_close(listener_.get(), nullptr);
    }
    for (const gulong handler : handlers_) {
        g_signal_handler_disconnect(server_, handler);
    }
    for (auto& [client, connection] : connections_) {
        g_socket_close(g_socket_connection_get_socket(connection->stream.get()), nullptr);
    }
}

void MediaConnections::WatchListener() {
    accepting_.reset(g_socket_create_source(listener_.get(), G_IO_IN, nullptr));
    g_source_set_callback(accepting_.get(), G_SOURCE_FUNC(AcceptPending), this, nullptr);
    g_source_attach(accepting_.get(), g_main_context_get_thread_default());
}

gboolean MediaConnections::AcceptPending(GSocket*, GIOCondition, gpointer data) {
    auto* self = static_cast<MediaConnections*>(data);
    // Connections libsoup has closed in the meantime count no longer.
    std::erase_if(self->connections_, [](const auto& entry) {
        return g_io_stream_is_closed(G_IO_STREAM(entry.second->stream.get()));
    });
    for (std::size_t accepted = 0; accepted < AcceptBatch; ++accepted) {
        GErrorPtr error;
        GObjectPtr<GSocket> socket(g_socket_accept(self->listener_.get(), nullptr, error.put()));
        if (!socket) {
            if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
                break;
            }
            // This watch ends here (GLib keeps it until the callback returns).
            self->accepting_.reset(g_timeout_source_new(AcceptPauseMilliseconds));
            g_source_set_callback(
                self->accepting_.get(),
                +[](gpointer owner) {
                    static_cast<MediaConnections*>(owner)->WatchListener();
                    return G_SOURCE_REMOVE;
                },
                self, nullptr);
            g_source_attach(self->accepting_.get(), g_main_context_get_thread_default());
            return G_SOURCE_REMOVE;
        }
        self->Admit(socket.get());
    }
    return G_SOURCE_CONTINUE;
}

void MediaConnections::Admit(GSocket* socket) {
    GObjectPtr<GSocketAddress> local(g_socket_get_local_address(socket, nullptr));
    GObjectPtr<GSocketAddress> remote(g_socket_get_remote_address(socket, nullptr));
    const ClientKey client = ClientKeyOf(remote.get());
    // A client's address and port name one live connection: a record under
    // them is of one that has ended.
    Close(client);
    if (client == 0 || !MakeRoom()) {
        g_socket_close(socket, nullptr);
        return;
    }
    auto& connection = connections_[client];
    connection = std::make_unique<Connection>();
    connection->client = client;
    connection->stream.reset(g_socket_connection_factory_create_connection(socket));
    AwaitRequest(*connection, FirstRequestTimeout);
    GErrorPtr error;
    if (!soup_server_accept_iostream(server_, G_IO_STREAM(connection->stream.get()), local.get(),
                                     remote.get(), error.put())) {
        Close(client);
    }
}

bool MediaConnections::MakeRoom() {
    if (connections_.size() < MaxConnections) {
        return true;
    }
    auto longest = connections_.end();
    for (auto entry = connections_.begin(); entry != connections_.end(); ++entry) {
        if (!entry->second->inRequest &&
            (longest == connections_.end() ||
             entry->second->waitingSince < longest->second->waitingSince)) {
            longest = entry;
        }
    }
    if (longest == connections_.end()) {
        return false;
    }
    Close(longest->first);
    return true;
}

MediaConnections::Connection* MediaConnections::Find(SoupServerMessage* message) {
    const auto found =
        connections_.find(ClientKeyOf(soup_server_message_get_remote_address(message)));
    return found != connections_.end() ? found->second.get() : nullptr;
}

void MediaConnections::AwaitRequest(Connection& connection, std::chrono::seconds timeout) {
    connection.inRequest = false;
    connection.waitingSince = ++waits_;
    connection.timer.reset(g_timeout_source_new_seconds(static_cast<guint>(timeout.count())));
    g_source_set_callback(
        connection.timer.get(),
        +[](gpointer data) -> gboolean {
            const auto* target = static_cast<TimerTarget*>(data);
            target->owner->Close(target->client);
            return G_SOURCE_REMOVE;
        },
        new TimerTarget{this, connection.client},
        +[](gpointer data) { delete static_cast<TimerTarget*>(data); });
    g_source_attach(connection.timer.get(), g_main_context_get_thread_default());
}

void MediaConnections::Close(ClientKey client) {
    const auto found = connections_.find(client);
    if (found == connections_.end()) {
        return;
    }
    // The record goes first: closing may make libsoup report the request's
    // end, which looks the connection up again.
    const std::unique_ptr<Connection> connection = std::move(found->second);
    connections_.erase(found);
    connection->timer.reset();
    g_socket_close(g_socket_connection_get_socket(connection->stream.get()), nullptr);
}

} // namespace Vantrel::Engine::WebKitGtk
