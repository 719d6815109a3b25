#pragma once

#include "engine/ComPtr.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace Vantrel::Engine {

// Tokens are unique across every event of the process, so unregistering
// with the token of another event removes nothing.
std::int64_t NextRegistrationToken();

// The handlers registered for one engine event, each under its token: what
// every event source of an engine (the WebKitGTK one and the fake) keeps.
template <typename Handler> class EventHandlers {
  public:
    HRESULT Add(Handler* handler, EventRegistrationToken* token) {
        if (token == nullptr) {
            return E_POINTER;
        }
        if (handler == nullptr) {
            return E_INVALIDARG;
        }
        token->value = NextRegistrationToken();
        handlers_.emplace(token->value, ComPtr<Handler>(handler));
        return S_OK;
    }
    HRESULT Remove(EventRegistrationToken token) {
        handlers_.erase(token.value);
        return S_OK;
    }
    bool Empty() const { return handlers_.empty(); }
    std::size_t Count() const { return handlers_.size(); }
    bool Has(EventRegistrationToken token) const { return handlers_.count(token.value) != 0; }
    void Clear() { handlers_.clear(); }

    // Calls the handlers registered now, in registration order. A handler
    // may add or remove handlers while this runs; one removed meanwhile is
    // not called, one added meanwhile waits for the next event.
    template <typename... Arguments> void Raise(Arguments... arguments) {
        std::vector<std::int64_t> tokens;
        tokens.reserve(handlers_.size());
        for (const auto& entry : handlers_) {
            tokens.push_back(entry.first);
        }
        for (const std::int64_t token : tokens) {
            const auto found = handlers_.find(token);
            if (found != handlers_.end()) {
                const ComPtr<Handler> handler = found->second;
                handler->Invoke(arguments...);
            }
        }
    }

  private:
    std::map<std::int64_t, ComPtr<Handler>> handlers_;
};

} // namespace Vantrel::Engine
