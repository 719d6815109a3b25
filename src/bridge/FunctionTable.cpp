#include "bridge/FunctionTable.hpp"

#include "bridge/BrowserExternalModule.hpp"

#include <algorithm>
#include <array>

namespace Vantrel::Bridge {

namespace {

using M = TBrowserExternalModule;
using C = TCallMessage;
constexpr auto Answered = TAnswerPolicy::Answered;
constexpr auto Never = TAnswerPolicy::NeverAnswered;

constexpr std::array Functions{
    TBridgeFunction{10001, "vtl.hello", false, Answered, [](M& m, const C& c) { m.Hello(c.Uuid); }},
    TBridgeFunction{10002, "vtl.isRuntime", false, Answered,
                    [](M& m, const C& c) { m.IsRuntime(c.Uuid); }},
    TBridgeFunction{50001, "vtl.app.close", false, Never, [](M& m, const C&) { m.AppClose(); }},
};

} // namespace

std::span<const TBridgeFunction> BridgeFunctions() {
    return Functions;
}

const TBridgeFunction* FindBridgeFunction(std::int32_t id) {
    const auto found = std::find_if(Functions.begin(), Functions.end(),
                                    [id](const TBridgeFunction& f) { return f.Id == id; });
    return found == Functions.end() ? nullptr : &*found;
}

} // namespace Vantrel::Bridge
