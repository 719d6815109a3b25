#pragma once

#include "engine/ComPtr.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace Vantrel::Engine::WebKitGtk {

// The handlers registered for one engine event, each under its token.
template <typename Handler> class EventHandlers {
  public:
    HRESULT Add(Handler* handler, EventRegistrationToken* token) {
        if (handler == nullptr || token == nullptr) {
            return E_POINTER;
        }
        token->value = nextToken_++;
        handlers_.emplace(token->value, ComPtr<Handler>(handler));
        return S_OK;
    }
    HRESULT Remove(EventRegistrationToken token) {
        handlers_.erase(token.value);
        return S_OK;
    }
    bool Empty() const { return handlers_.empty(); }
    void Clear() { handlers_.clear(); }

    // Calls the handlers registered now, in registration order. A handler
    // may add or remove handlers while this runs; one removed meanwhile is
    // not called.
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
    std::int64_t nextToken_ = 1;
};

} // namespace Vantrel::Engine::WebKitGtk
