#pragma once

#include "engine/ComObject.hpp"
#include "platform/UiThread.hpp"

#include <exception>
#include <functional>

namespace Vantrel::Engine {

namespace Detail {

template <typename Interface, typename Method> class Handler;

template <typename Interface, typename... Arguments>
class Handler<Interface, HRESULT (STDMETHODCALLTYPE Interface::*)(Arguments...)> final
    : public ComObject<Interface> {
  public:
    using Function = std::function<HRESULT(Arguments...)>;
    explicit Handler(Function function) : function_(std::move(function)) {}

    HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override {
        try {
            return function_(arguments...);
        } catch (...) {
            // It must not cross into the engine's code (foreign code on
            // Windows); it goes where every exception of the UI thread goes.
            Platform::UiThread::ReportException(std::current_exception());
            return E_FAIL;
        }
    }

  private:
    Function function_;
};

} // namespace Detail

// A handler object (any `ICoreWebView2...Handler`) whose Invoke calls
// `function` with Invoke's own arguments and answers what it returns:
//   auto handler = MakeHandler<ICoreWebView2ExecuteScriptCompletedHandler>(
//       [](HRESULT error, LPCWSTR json) { ...; return S_OK; });
template <typename Interface, typename Function>
ComPtr<Interface> MakeHandler(Function&& function) {
    using Object = Detail::Handler<Interface, decltype(&Interface::Invoke)>;
    return MakeComObject<Interface, Object>(
        typename Object::Function(std::forward<Function>(function)));
}

} // namespace Vantrel::Engine
