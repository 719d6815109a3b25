#pragma once

// One handler registered on an engine event. The subscription remembers the
// event's remove_ method, its source and its token, and unregisters when it
// is removed, replaced or destroyed, so each registration is written once
// and none can be left behind when the browser closes.

#include "engine/ComPtr.hpp"
#include "engine/WebView2.hpp"

#include <functional>
#include <map>
#include <utility>

namespace Vantrel::Browser {

class EventSubscription {
  public:
    EventSubscription() = default;

    // Registers `handler` through the source's add_ method. When the engine
    // refuses, the subscription stays empty and Result() says why.
    template <typename Source, typename Handler>
    EventSubscription(Source* source,
                      HRESULT (STDMETHODCALLTYPE Source::*add)(Handler*, EventRegistrationToken*),
                      HRESULT (STDMETHODCALLTYPE Source::*remove)(EventRegistrationToken),
                      Handler* handler)
        : result_((source->*add)(handler, &token_)) {
        if (SUCCEEDED(result_)) {
            remove_ = [held = Engine::ComPtr<Source>(source),
                       remove](EventRegistrationToken token) { (held.Get()->*remove)(token); };
        }
    }

    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;
    EventSubscription(EventSubscription&& other) noexcept
        : remove_(std::exchange(other.remove_, nullptr)), token_(other.token_),
          result_(other.result_) {}
    EventSubscription& operator=(EventSubscription&& other) noexcept {
        if (this != &other) {
            Remove();
            remove_ = std::exchange(other.remove_, nullptr);
            token_ = other.token_;
            result_ = other.result_;
        }
        return *this;
    }
    ~EventSubscription() { Remove(); }

    // Unregisters the handler (the result is ignored: there is nothing left
    // to do about it) and lets go of the source. Later calls do nothing.
    void Remove() {
        if (auto remove = std::exchange(remove_, nullptr)) {
            remove(token_);
        }
    }

    bool Active() const { return remove_ != nullptr; }
    EventRegistrationToken Token() const { return token_; }
    // What the add_ method answered.
    HRESULT Result() const { return result_; }

  private:
    std::function<void(EventRegistrationToken)> remove_;
    EventRegistrationToken token_{};
    HRESULT result_ = S_OK;
};

// Subscriptions under a key, removed in the order of their keys, so the
// order in which the engine sees the removals is defined by the key type.
template <typename Key> class EventSubscriptions {
  public:
    EventSubscriptions() = default;
    EventSubscriptions(const EventSubscriptions&) = delete;
    EventSubscriptions& operator=(const EventSubscriptions&) = delete;
    ~EventSubscriptions() { RemoveAll(); }

    // Keeps `subscription` under `key`, removing the one held there before;
    // an empty subscription only removes that one.
    void Put(const Key& key, EventSubscription subscription) {
        Remove(key);
        if (subscription.Active()) {
            subscriptions_.emplace(key, std::move(subscription));
        }
    }
    void Remove(const Key& key) {
        const auto found = subscriptions_.find(key);
        if (found != subscriptions_.end()) {
            found->second.Remove();
            subscriptions_.erase(found);
        }
    }
    void RemoveAll() {
        for (auto& entry : subscriptions_) {
            entry.second.Remove();
        }
        subscriptions_.clear();
    }

    bool Empty() const { return subscriptions_.empty(); }
    std::map<Key, EventRegistrationToken> Tokens() const {
        std::map<Key, EventRegistrationToken> tokens;
        for (const auto& [key, subscription] : subscriptions_) {
            tokens.emplace(key, subscription.Token());
        }
        return tokens;
    }

  private:
    std::map<Key, EventSubscription> subscriptions_;
};

} // namespace Vantrel::Browser
