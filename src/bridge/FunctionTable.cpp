#include "bridge/FunctionTable.hpp"

#include "bridge/App.hpp"
#include "bridge/Runtime.hpp"

#include <algorithm>
#include <array>

namespace Vantrel::Bridge {

namespace {

constexpr auto None = TArgumentForm::None;
constexpr auto Answered = TAnswerPolicy::Answered;
constexpr auto Never = TAnswerPolicy::NeverAnswered;

constexpr std::array Functions{
    TBridgeFunction{10001, "vtl.hello", None, Answered, Hello},
    TBridgeFunction{10002, "vtl.isRuntime", None, Answered, IsRuntime},
    TBridgeFunction{50001, "vtl.app.close", None, Never, AppClose},
};

} // namespace

std::span<const TBridgeFunction> BridgeFunctions() {
    return Functions;
}

const TBridgeFunction* FindBridgeFunction(std::span<const TBridgeFunction> functions,
                                          std::int32_t id) {
    const auto found = std::find_if(functions.begin(), functions.end(),
                                    [id](const TBridgeFunction& f) { return f.Id == id; });
    return found == functions.end() ? nullptr : &*found;
}

} // namespace Vantrel::Bridge
