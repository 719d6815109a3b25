#pragma once

// The one place where the core learns which operating system it is built
// for, as a constant it can branch on with `if constexpr`.

namespace Vantrel::Platform {

enum class OperatingSystem { Windows, Linux };

#ifdef _WIN32
inline constexpr OperatingSystem CurrentOperatingSystem = OperatingSystem::Windows;
#else
inline constexpr OperatingSystem CurrentOperatingSystem = OperatingSystem::Linux;
#endif

inline constexpr bool IsWindows = CurrentOperatingSystem == OperatingSystem::Windows;

} // namespace Vantrel::Platform
