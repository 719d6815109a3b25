/*
 * Builds the three kinds of answer a handler can return; code outside the class goes through these
 * factories, since the constructor is private.
 */
#include "bridge/CallAnswer.hpp"

#include <utility>

namespace Vantrel::Bridge {

TCallAnswer::TCallAnswer(TKind kind, TAnswerResult result)
    : FKind(kind), FResult(std::move(result)) {}

TCallAnswer TCallAnswer::Success(TAnswerResult result) {
    return {TKind::Success, std::move(result)};
}

TCallAnswer TCallAnswer::Failure(std::string_view message) {
    return {TKind::Failure, std::string(message)};
}

TCallAnswer TCallAnswer::Unanswered() {
    return {TKind::Unanswered, nullptr};
}

// No value to hand on here, so success becomes the JSON value true.
TCallAnswer TCallAnswer::FromResult(const Platform::Result<void>& result) {
    return result ? Success(true) : Failure(result.ErrorMessage());
}

} // namespace Vantrel::Bridge
