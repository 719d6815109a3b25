#pragma once

#include "engine/ComPtr.hpp"
#include "engine/WebView2.hpp"

#include <atomic>
#include <utility>

namespace Vantrel::Engine {

#pragma GCC diagnostic push
// Objects are destroyed by Release() through their own virtual destructor;
// the interfaces they implement have none by design.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Whether `riid` names `Interface` or one it extends (the chain its `Base`
// aliases give: ICoreWebView2_4 extends ICoreWebView2_3 and so on).
template <typename Interface> bool NamesInterfaceOrBase(REFIID riid) {
    if (riid == IidOf<Interface>) {
        return true;
    }
    if constexpr (requires { typename Interface::Base; }) {
        return NamesInterfaceOrBase<typename Interface::Base>(riid);
    } else {
        return false;
    }
}

// The IUnknown part of an object implementing `Interfaces`: a thread-safe
// reference count starting at one, and QueryInterface answering IUnknown and
// each listed interface, and those they extend, by its IID. Create objects
// with MakeComObject.
template <typename First, typename... Rest> class ComObject : public First, public Rest... {
  public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (riid == IidOf<IUnknown> || NamesInterfaceOrBase<First>(riid)) {
            *object = static_cast<First*>(this);
        } else {
            (void)((NamesInterfaceOrBase<Rest>(riid) ? (*object = static_cast<Rest*>(this), true)
                                                     : false) ||
                   ...);
        }
        if (*object == nullptr) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG remaining = --references_;
        if (remaining == 0) {
            delete this;
        }
        return remaining;
    }

  protected:
    virtual ~ComObject() = default;

  private:
    std::atomic<ULONG> references_{1};
};

#pragma GCC diagnostic pop

// Creates a `Type` and holds its first reference as `Interface`.
template <typename Interface, typename Type, typename... Arguments>
ComPtr<Interface> MakeComObject(Arguments&&... arguments) {
    Type* object = new Type(std::forward<Arguments>(arguments)...);
    return ComPtr<Interface>::Attach(static_cast<Interface*>(object));
}

} // namespace Vantrel::Engine
