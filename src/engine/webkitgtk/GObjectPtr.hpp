#pragma once

#include <glib-object.h>

#include <utility>

namespace Vantrel::Engine::WebKitGtk {

// Holds one reference on a GObject and drops it exactly once.
template <typename Type> class GObjectPtr {
  public:
    GObjectPtr() = default;
    // Adopts a reference the caller owns (what a *_new function returns).
    explicit GObjectPtr(Type* object) : object_(object) {}
    GObjectPtr(const GObjectPtr&) = delete;
    GObjectPtr& operator=(const GObjectPtr&) = delete;
    GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.object_, nullptr));
        }
        return *this;
    }
    ~GObjectPtr() { Reset(); }

    // Takes a new reference on an object somebody else owns.
    static GObjectPtr Share(Type* object) {
        if (object != nullptr) {
            g_object_ref(object);
        }
        return GObjectPtr(object);
    }

    void Reset(Type* object = nullptr) {
        if (Type* old = std::exchange(object_, object)) {
            g_object_unref(old);
        }
    }
    Type* Get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    Type* object_ = nullptr;
};

} // namespace Vantrel::Engine::WebKitGtk
