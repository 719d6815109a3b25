#pragma once

#include "engine/ComPtr.hpp"
#include "engine/webkitgtk/WebResources.hpp"

#include <functional>
#include <memory>
#include <string>

namespace Vantrel::Engine::WebKitGtk {

// WebKit's media player takes no address of a scheme of ours (only http,
// https, file, data and blob), so the app's pages get their audio and video
// from this loopback HTTP server instead: it listens on 127.0.0.1 on a port
// the system picks, answers only paths under a random secret that only the
// app's pages are told, and hands every request to the same handlers as the
// page scheme. It runs on a thread of its own, which also reads the
// response bodies, so a seek far into a large entry never holds up the UI.
class MediaServer {
  public:
    // Asked on the UI thread for the response to a request for a file:///
    // address; null when nobody answers it.
    using Answer = std::function<ComPtr<WebResourceResponse>(
        const std::string& address, const std::string& method, const HeaderList& headers)>;

    // The server, listening; nullptr when it cannot listen.
    static std::unique_ptr<MediaServer> Start(Answer answer);
    ~MediaServer();
    MediaServer(const MediaServer&) = delete;
    MediaServer& operator=(const MediaServer&) = delete;

    // "http://127.0.0.1:PORT/SECRET/": the app's address vantrel://app/P is
    // served here as this prefix followed by P.
    const std::string& Prefix() const { return prefix_; }

    struct State;

  private:
    MediaServer() = default;

    std::shared_ptr<State> state_;
    std::string prefix_;
};

// The script that gives the app's media elements the server's addresses
// instead of their own, for media elements in the document, made by
// `new Audio` or given a source later.
std::string MediaAddressScript(const std::string& prefix);

} // namespace Vantrel::Engine::WebKitGtk
