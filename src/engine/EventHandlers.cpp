/*
 * Numbers event registrations from 1 through one shared atomic counter, so concurrent callers get
 * different tokens.
 */
#include "engine/EventHandlers.hpp"

#include <atomic>

namespace Vantrel::Engine {

std::int64_t NextRegistrationToken() {
    static std::atomic<std::int64_t> next{1};
    return next++;
}

} // namespace Vantrel::Engine
