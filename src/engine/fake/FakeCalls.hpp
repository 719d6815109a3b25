#pragma once

// What the fake objects' methods share: each call is recorded (and may be
// failed) on entry, and getters answer through the same checks.

#include "engine/WideString.hpp"
#include "engine/fake/FakeEngine.hpp"

namespace Vantrel::Engine::Fake {

// Reads and writes with the checks every getter and setter shares.
template <typename Value> HRESULT Answer(Value* target, Value value) {
    if (target == nullptr) {
        return E_POINTER;
    }
    *target = value;
    return S_OK;
}

inline HRESULT AnswerString(LPWSTR* target, const std::string& value) {
    if (target == nullptr) {
        return E_POINTER;
    }
    *target = MakeEngineString(value);
    return *target != nullptr ? S_OK : E_OUTOFMEMORY;
}

inline FakeEngine& Engine() {
    return FakeEngine::Instance();
}

#define VTL_ENTER(name, argument)                                                                  \
    if (const HRESULT entered = Engine().Enter(name, argument); FAILED(entered)) {                 \
        return entered;                                                                            \
    }

// What WebView2 answers a call on a web view or controller that is closed
// (closed by the program, or by the browser process's end):
// HRESULT_FROM_WIN32(ERROR_INVALID_STATE).
inline constexpr HRESULT InvalidStateResult = static_cast<HRESULT>(0x8007139F);

// The entry of a web view's or controller's method other than Close and the
// removal of handlers, which a closed one still takes.
#define VTL_ENTER_OPEN(name, argument)                                                             \
    VTL_ENTER(name, argument)                                                                      \
    if (closed) {                                                                                  \
        return InvalidStateResult;                                                                 \
    }

} // namespace Vantrel::Engine::Fake
