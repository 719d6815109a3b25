#pragma once

#include <string>
#include <string_view>

// Pages live at file:/// addresses as far as the runtime can see. WebKitGTK
// refuses handlers for "file", so inside the engine they live on a scheme of
// our own instead, and addresses are translated where they cross the engine
// boundary: file:///P inside is vantrel://app/P, and back.
namespace Vantrel::Engine::WebKitGtk::SchemeAddress {

inline constexpr std::string_view Scheme = "vantrel";
// Every page of the app inside the engine, as a user-content URL pattern.
inline constexpr const char* AppPagesPattern = "vantrel://app/*";

// file:///P (the scheme in any letter case) gives vantrel://app/P; any
// other address is returned unchanged.
std::string ToEngine(std::string_view address);
// vantrel://app/P gives file:///P; any other address is returned unchanged.
std::string FromEngine(std::string_view address);

// Whether `address` matches a resource filter: `*` stands for any run of
// characters, everything else is compared exactly.
bool MatchesFilter(std::string_view pattern, std::string_view address);

} // namespace Vantrel::Engine::WebKitGtk::SchemeAddress
