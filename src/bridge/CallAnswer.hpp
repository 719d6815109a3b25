#pragma once

#include "platform/SystemResult.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Vantrel::Bridge {

// What a successful call gives the page. Members of an object keep the order
// they were added in; texts are written as every JSON text of the runtime is
// (AnswerResultText).
using TAnswerResult = nlohmann::ordered_json;

// What a handler gives back for its call: a success with its result, a
// failure with its message, or nothing at all for the functions that close
// or change the window instead of answering. The dispatcher sends it; a
// handler never answers on its own.
class TCallAnswer {
  public:
    enum class TKind { Success, Failure, Unanswered };

    static TCallAnswer Success(TAnswerResult result);
    static TCallAnswer Failure(std::string_view message);
    static TCallAnswer Unanswered();

    // Platform results as answers: the value (true for a void result), or
    // the system's message as the failure.
    template <typename T> static TCallAnswer FromResult(const Platform::Result<T>& result) {
        return result ? Success(result.Value()) : Failure(result.ErrorMessage());
    }
    static TCallAnswer FromResult(const Platform::Result<void>& result);

    TKind Kind() const { return FKind; }
    // The success's result, or the failure's message as a JSON text.
    const TAnswerResult& Result() const { return FResult; }

  private:
    TCallAnswer(TKind kind, TAnswerResult result);

    TKind FKind;
    TAnswerResult FResult;
};

} // namespace Vantrel::Bridge
