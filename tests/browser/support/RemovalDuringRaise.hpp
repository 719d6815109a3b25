#pragma once

// Two NavigationStarting handlers on one web view, the first of which
// removes the second: an engine must not call a handler removed while the
// event is being raised. Both engines are checked with it.

#include "engine/Handler.hpp"
#include "engine/WebView2.hpp"

#include <string>
#include <vector>

namespace Vantrel::Testing {

class RemovalDuringRaise {
  public:
    explicit RemovalDuringRaise(ICoreWebView2* webView) : webView_(webView) {
        webView_->add_NavigationStarting(
            Engine::MakeHandler<ICoreWebView2NavigationStartingEventHandler>(
                [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) {
                    calls.push_back("first");
                    webView_->remove_NavigationStarting(second_);
                    return S_OK;
                })
                .Get(),
            &first_);
        webView_->add_NavigationStarting(
            Engine::MakeHandler<ICoreWebView2NavigationStartingEventHandler>(
                [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) {
                    calls.push_back("second");
                    return S_OK;
                })
                .Get(),
            &second_);
    }
    RemovalDuringRaise(const RemovalDuringRaise&) = delete;
    RemovalDuringRaise& operator=(const RemovalDuringRaise&) = delete;
    ~RemovalDuringRaise() { webView_->remove_NavigationStarting(first_); }

    std::vector<std::string> calls;

  private:
    ICoreWebView2* webView_;
    EventRegistrationToken first_{};
    EventRegistrationToken second_{};
};

} // namespace Vantrel::Testing
