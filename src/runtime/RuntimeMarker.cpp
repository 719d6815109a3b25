// The marker by which vtlpack recognises our runtimes. Kept by the linker
// although nothing refers to it, and by strip, which keeps allocated
// sections.
#include "archive/ImageKind.hpp"

#include <string_view>

namespace {

[[gnu::used, gnu::retain, gnu::section(".vtlrt")]] constexpr char RuntimeMarker[] =
    "Vantrel runtime";
static_assert(std::string_view(RuntimeMarker) == Vantrel::Archive::RuntimeMarkerText);

} // namespace
