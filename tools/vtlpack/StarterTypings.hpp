#pragma once

#include <string_view>

namespace Vantrel::Vtlpack {

// types/vtl.d.ts as this build has it, for the starter app.
std::string_view StarterTypings();

} // namespace Vantrel::Vtlpack
