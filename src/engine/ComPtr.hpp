#pragma once

#include "engine/ComBasics.hpp"

#include <utility>

namespace Vantrel::Engine {

// Holds one reference on a COM object and gives it back exactly once.
template <typename Interface> class ComPtr {
  public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference on `pointer`.
    explicit ComPtr(Interface* pointer) : pointer_(pointer) { AddReference(); }
    ComPtr(const ComPtr& other) : pointer_(other.pointer_) { AddReference(); }
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    template <typename Other> ComPtr(const ComPtr<Other>& other) : pointer_(other.Get()) {
        AddReference();
    }
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other) {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    // Adopts a reference the caller already owns (a fresh object).
    static ComPtr Attach(Interface* pointer) {
        ComPtr result;
        result.pointer_ = pointer;
        return result;
    }
    // Gives up the reference without releasing it.
    Interface* Detach() { return std::exchange(pointer_, nullptr); }

    void Reset() {
        if (Interface* old = std::exchange(pointer_, nullptr)) {
            old->Release();
        }
    }
    // For calls that return a new reference through an out parameter.
    Interface** Put() {
        Reset();
        return &pointer_;
    }
    // Hands a new reference to an out parameter.
    HRESULT CopyTo(Interface** target) const {
        if (target == nullptr) {
            return E_POINTER;
        }
        *target = pointer_;
        AddReference();
        return S_OK;
    }

    Interface* Get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    void Swap(ComPtr& other) noexcept { std::swap(pointer_, other.pointer_); }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.pointer_ == b.pointer_; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.pointer_ == nullptr; }

  private:
    void AddReference() const {
        if (pointer_ != nullptr) {
            pointer_->AddRef();
        }
    }

    Interface* pointer_ = nullptr;
};

} // namespace Vantrel::Engine
