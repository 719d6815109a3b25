/*
 * Runs a loopback HTTP server on a thread of its own and takes each accepted request across to the
 * UI thread and back. Start makes the secret and waits until Serve has tried to listen; from then
 * on HandleRequest filters and pauses a request, AnswerOnUiThread fetches its response, and
 * SendResponse resumes it and streams the body piece by piece. An Exchange crosses the threads by
 * passing ownership, while State is shared. MediaAddressScript is the page's half, which turns the
 * app's media addresses into addresses of this server.
 */
#include "engine/webkitgtk/MediaServer.hpp"

#include "engine/webkitgtk/MediaConnections.hpp"
#include "engine/webkitgtk/SchemeAddress.hpp"
#include "platform/gtk/GtkHandles.hpp"

#include <libsoup/soup.h>
#include <nlohmann/json.hpp>
#include <strings.h>
#include <sys/random.h>

#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace Vantrel::Engine::WebKitGtk {

using Platform::Gtk::GErrorPtr;
using Platform::Gtk::GObjectPtr;
using Platform::Gtk::MainContextPtr;
using Platform::Gtk::MainLoopPtr;

// secretPath, context and loop are set before the thread starts and hostHeader before its loop
// runs, so requests read them without the mutex. The lock serves only the start, when port and
// ready pass to the waiting caller.
struct MediaServer::State {
    // Read and cleared on the UI thread only.
    Answer answer;
    std::string secretPath; // "/SECRET/"
    MainContextPtr context;
    MainLoopPtr loop;
    std::thread thread;

    std::mutex mutex;
    std::condition_variable started;
    bool ready = false;
    unsigned port = 0; // 0 when it could not listen
    // What a request's Host header must say: a page of another site that
    // reaches the port through a name of its own (DNS rebinding) names it.
    std::string hostHeader;
};

namespace {

// Also the size of a buffer on the stack. A body of 150,000 bytes read in full pieces goes out as
// 65,536, 65,536 and 18,928 bytes.
constexpr std::size_t ChunkSize = 64 * 1024;

// A request on its way to the UI thread and back.
// Weak: an exchange still queued on a stopped server's context must not keep
// that context, and so itself, alive.
struct Exchange {
    Exchange(std::weak_ptr<MediaServer::State> server, SoupServerMessage* sent)
        : state(std::move(server)), message(static_cast<SoupServerMessage*>(g_object_ref(sent))) {
        // A client may go while the answer is on its way.
        finishedHandler =
            g_signal_connect(sent, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer self) {
                                 static_cast<Exchange*>(self)->finished = true;
                             }),
                             this);
    }
    // This runs before the members are destroyed, so the message is still referenced. Left
    // connected, the handler would write to a freed exchange when the message finishes later.
    ~Exchange() { g_signal_handler_disconnect(message.get(), finishedHandler); }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    std::weak_ptr<MediaServer::State> state;
    GObjectPtr<SoupServerMessage> message;
    gulong finishedHandler = 0;
    bool finished = false; // on the server's thread
    std::string address;
    std::string method;
    HeaderList headers;
    // Stays null when nobody answers, which SendResponse turns into a 404.
    ComPtr<WebResourceResponse> response;
};

// What is left of a response's body, read on the server's thread as the
// connection takes it.
struct BodyWriter {
    ComPtr<IStream> content;
    std::uint64_t left = 0;
};

// Appends one piece or, with nothing left, ends the body. SendResponse calls it once to start,
// then the wrote-chunk signal calls it after each written piece, so reading keeps pace with the
// connection.
void AppendNextChunk(SoupServerMessage* message, BodyWriter& writer) {
    SoupMessageBody* body = soup_server_message_get_response_body(message);
    std::array<std::uint8_t, ChunkSize> chunk;
    ULONG read = 0;
    const auto want = static_cast<ULONG>(std::min<std::uint64_t>(chunk.size(), writer.left));
    if (want > 0 && SUCCEEDED(writer.content->Read(chunk.data(), want, &read)) && read > 0) {
        writer.left -= read;
        // Copied, because the buffer ends with this call while libsoup writes later.
        soup_message_body_append(body, SOUP_MEMORY_COPY, chunk.data(), read);
        return;
    }
    // The end, or content that cannot be read: a body shorter than its
    // length fails the request in the player.
    soup_message_body_complete(body);
}

// Status and headers must be complete before the unpause, which lets libsoup start writing them.
// Each path past the first check unpauses once; without that the client would go on waiting.
void SendResponse(Exchange& exchange) {
    if (exchange.finished) {
        return;
    }
    SoupServerMessage* message = exchange.message.get();
    const ComPtr<WebResourceResponse>& response = exchange.response;
    if (!response) {
        soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
        soup_server_message_unpause(message);
        return;
    }
    soup_server_message_set_status(
        message, static_cast<guint>(response->StatusCode()),
        response->ReasonPhrase().empty() ? nullptr : response->ReasonPhrase().c_str());
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : response->Headers()) {
        // The response's own length is left out however its name is cased: the one set below comes
        // from the content and is what the writer counts down.
        if (strcasecmp(name.c_str(), "Content-Length") != 0) {
            soup_message_headers_append(headers, name.c_str(), value.c_str());
        }
    }
    soup_message_headers_replace(headers, "Accept-Ranges", "bytes");
    auto writer = std::make_unique<BodyWriter>();
    writer->content = response->Content();
    // Content of unknown size counts as empty: length 0 and no body.
    writer->left = response->RewoundContentSize().value_or(0);
    soup_message_headers_set_content_length(headers, static_cast<goffset>(writer->left));
    if (exchange.method == "HEAD" || writer->left == 0) {
        soup_message_body_complete(soup_server_message_get_response_body(message));
        soup_server_message_unpause(message);
        return;
    }
    // Without this libsoup would keep the pieces already written, and a large video would gather
    // in memory.
    soup_message_body_set_accumulate(soup_server_message_get_response_body(message), FALSE);
    BodyWriter* owned = writer.release();
    // The message owns the writer from here and frees it at its own end, so the raw pointer given
    // to the signal stays valid for as long as the signal can fire.
    g_object_set_data_full(
        G_OBJECT(message), "vtl-body-writer", owned,
        +[](gpointer data) { delete static_cast<BodyWriter*>(data); });
    g_signal_connect(message, "wrote-chunk",
                     G_CALLBACK(+[](SoupServerMessage* sent, gpointer data) {
                         AppendNextChunk(sent, *static_cast<BodyWriter*>(data));
                     }),
                     owned);
    AppendNextChunk(message, *owned);
    soup_server_message_unpause(message);
}

gboolean SendOnServerThread(gpointer data) {
    SendResponse(*static_cast<Exchange*>(data));
    return G_SOURCE_REMOVE;
}

gboolean AnswerOnUiThread(gpointer data) {
    std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(data));
    const std::shared_ptr<MediaServer::State> state = exchange->state.lock();
    if (!state) {
        // The server's thread has ended: nothing can race for the exchange.
        return G_SOURCE_REMOVE;
    }
    // A server that stops clears its answer here, on this thread, first.
    if (state->answer) {
        exchange->response = state->answer(exchange->address, exchange->method, exchange->headers);
    }
    // Back to the server's thread, which alone may end the exchange while it
    // runs; a server that stops meanwhile drops it with its context.
    g_main_context_invoke_full(
        state->context.get(), G_PRIORITY_DEFAULT, SendOnServerThread, exchange.release(),
        +[](gpointer done) { delete static_cast<Exchange*>(done); });
    return G_SOURCE_REMOVE;
}

// Runs on the server's thread and lets a request through only when method, Host and secret all
// fit. A refusal sets a status and returns without a pause, so libsoup sends it at once and the UI
// thread is not troubled with it.
void HandleRequest(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                   gpointer data) {
    const auto& state = *static_cast<std::shared_ptr<MediaServer::State>*>(data);
    const std::string method = soup_server_message_get_method(message);
    if (method != "GET" && method != "HEAD") {
        soup_server_message_set_status(message, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
        return;
    }
    const char* host =
        soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Host");
    if (host == nullptr || state->hostHeader != host) {
        // libsoup 3.2 has no phrase of its own for this status.
        soup_server_message_set_status(message, SOUP_STATUS_MISDIRECTED_REQUEST,
                                       "Misdirected Request");
        return;
    }
    const std::string_view requested = path != nullptr ? path : "";
    if (!requested.starts_with(state->secretPath)) {
        soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
        return;
    }
    auto exchange = std::make_unique<Exchange>(state, message);
    // Mapped as the page scheme maps its addresses, so both name one file.
    exchange->address =
        SchemeAddress::FromEngine(std::string(SchemeAddress::AppPagesPattern,
                                              std::strlen(SchemeAddress::AppPagesPattern) - 1) +
                                  std::string(requested.substr(state->secretPath.size())));
    exchange->method = method;
    exchange->headers = ReadHeaders(soup_server_message_get_request_headers(message));
    // Without the pause libsoup would send the reply as soon as this handler returns, before the
    // UI thread has answered.
    soup_server_message_pause(message);
    // The null context is the default one, which the UI thread runs. No destroy function is given
    // because AnswerOnUiThread takes the exchange over itself.
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, AnswerOnUiThread, exchange.release(),
                               nullptr);
}

void Serve(const std::shared_ptr<MediaServer::State>& state) {
    g_main_context_push_thread_default(state->context.get());
    // Paths as sent, %-escapes kept: the page scheme sees them so too.
    GObjectPtr<SoupServer> server(
        static_cast<SoupServer*>(g_object_new(SOUP_TYPE_SERVER, "raw-paths", TRUE, nullptr)));
    auto* handlerState = new std::shared_ptr<MediaServer::State>(state);
    soup_server_add_handler(
        server.get(), nullptr, HandleRequest, handlerState,
        +[](gpointer data) { delete static_cast<std::shared_ptr<MediaServer::State>*>(data); });
    auto connections = MediaConnections::Listen(server.get());
    const unsigned port = connections ? connections->Port() : 0;
    {
        const std::lock_guard lock(state->mutex);
        state->port = port;
        state->hostHeader = "127.0.0.1:" + std::to_string(port);
        state->ready = true;
    }
    state->started.notify_all();
    if (port != 0) {
        g_main_loop_run(state->loop.get());
    }
    // Connections go first, since they were given a plain pointer to the server, and both go while
    // their context is still this thread's default.
    connections.reset();
    soup_server_disconnect(server.get());
    server.reset();
    g_main_context_pop_thread_default(state->context.get());
}

} // namespace

std::unique_ptr<MediaServer> MediaServer::Start(Answer answer) {
    auto state = std::make_shared<State>();
    state->answer = std::move(answer);
    // From the kernel's generator: GLib's own is no source of secrets.
    std::array<unsigned char, 32> secret{};
    if (getrandom(secret.data(), secret.size(), 0) != static_cast<ssize_t>(secret.size())) {
        return nullptr;
    }
    state->secretPath = "/";
    // High half first: byte 0xA7 becomes a7, so 32 bytes give 64 digits.
    for (const unsigned char byte : secret) {
        constexpr std::string_view digits = "0123456789abcdef";
        state->secretPath += digits[byte >> 4];
        state->secretPath += digits[byte & 0x0F];
    }
    state->secretPath += "/";
    state->context = MainContextPtr(g_main_context_new());
    state->loop = MainLoopPtr(g_main_loop_new(state->context.get(), FALSE));
    state->thread = std::thread(Serve, state);
    std::unique_lock lock(state->mutex);
    state->started.wait(lock, [&] { return state->ready; });
    const unsigned port = state->port;
    lock.unlock();

    // Made before the port is checked, so that a failed start also goes through the destructor,
    // which joins the thread; destroying a joinable std::thread would end the process.
    std::unique_ptr<MediaServer> server(new MediaServer());
    server->state_ = std::move(state);
    if (port == 0) {
        return nullptr;
    }
    server->prefix_ = "http://127.0.0.1:" + std::to_string(port) + server->state_->secretPath;
    return server;
}

MediaServer::~MediaServer() {
    if (!state_) {
        return;
    }
    // Belongs on the UI thread, where AnswerOnUiThread reads the answer without a lock. Exchanges
    // that reach that thread after the state is gone find their weak pointer expired.
    state_->answer = nullptr;
    g_main_loop_quit(state_->loop.get());
    if (state_->thread.joinable()) {
        state_->thread.join();
    }
}

std::string MediaAddressScript(const std::string& prefix) {
    std::string script = R"JS((function () {
    'use strict';
    const pages = PAGES;
    const server = SERVER;
    const selector = 'video, audio, source';
    // The server's address for one of the app's own, else the address unchanged.
    function served(value) {
        let address;
        try {
            address = new URL(String(value), document.baseURI);
        } catch (e) {
            return value;
        }
        return address.href.startsWith(pages) ? server + address.href.slice(pages.length) : value;
    }
    function rewrite(element) {
        const value = element.getAttribute('src');
        if (value !== null) {
            const address = served(value);
            if (address !== value) {
                element.setAttribute('src', address);
            }
        }
    }
    function scan(node) {
        if (node.nodeType !== 1) {
            return;
        }
        if (node.matches(selector)) {
            rewrite(node);
        }
        node.querySelectorAll(selector).forEach(rewrite);
    }
    new MutationObserver((records) => {
        for (const record of records) {
            if (record.type === 'attributes') {
                if (record.target.matches(selector)) {
                    rewrite(record.target);
                }
            } else {
                record.addedNodes.forEach(scan);
            }
        }
    }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['src'] });
    // Elements outside the document: their source is set through these.
    for (const type of [HTMLMediaElement, HTMLSourceElement]) {
        const property = Object.getOwnPropertyDescriptor(type.prototype, 'src');
        if (!property || !property.set) {
            continue;
        }
        Object.defineProperty(type.prototype, 'src', {
            configurable: true,
            enumerable: property.enumerable,
            get: property.get,
            set(value) {
                property.set.call(this, served(value));
            },
        });
    }
    const NativeAudio = window.Audio;
    const Audio = function Audio(value) {
        return arguments.length === 0 ? new NativeAudio() : new NativeAudio(served(value));
    };
    Audio.prototype = NativeAudio.prototype;
    window.Audio = Audio;
})();
)JS";
    const std::string pagesPattern = SchemeAddress::AppPagesPattern;
    // Replaces the first match only, which is enough as each marker stands once in the script. The
    // text goes in as a JSON string, quotes included, so the script has none around the marker.
    const auto replace = [&](std::string_view marker, const std::string& text) {
        script.replace(script.find(marker), marker.size(), nlohmann::json(text).dump());
    };
    // The pattern loses its last character here as in HandleRequest, so what the script cuts off
    // and what the server puts back are the same.
    replace("PAGES", pagesPattern.substr(0, pagesPattern.size() - 1));
    replace("SERVER", prefix);
    return script;
}

} // namespace Vantrel::Engine::WebKitGtk
