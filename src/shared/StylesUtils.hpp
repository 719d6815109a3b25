#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Shared {

// One of the visual themes the runtime knows: "Windows" is the system look,
// the others are built-in styles.
struct TThemeEntry {
    std::string_view Name;
    // The resource that carries the style; empty for the system look.
    std::string_view ResourceName;
    // Whether the style is a dark one; on Linux it asks GTK for its dark look.
    bool Dark;
};

// The active visual theme of the process. Activation is by name without
// regard to case; an unknown name changes nothing. On Windows the native
// look stays as it is for every theme; on Linux dark themes ask the toolkit
// for its dark variant.
class TStyleManager {
  public:
    TStyleManager() = delete;

    static constexpr std::string_view SystemStyleName = "Windows";

    static const std::vector<TThemeEntry>& Themes();
    static std::string ActiveStyleName();
    // Activates the theme of that name. When it is unknown and ShowError is
    // true, the error "Style '<name>' not found" is shown in a modal dialog.
    // Answers whether the theme is now active.
    static bool TrySetStyle(std::string_view StyleName, bool ShowError);
};

class TStylesUtils {
  public:
    TStylesUtils() = delete;

    static std::string GetActiveTheme();
    // Replaces the list's content by the names of all themes, "Windows"
    // first; sorted without regard to case when Sorted is true.
    static void GetAvailables(std::vector<std::string>& ThemesList, bool Sorted);
    static void TrySetStyle(std::string_view ThemeName, bool ShowError);
};

} // namespace Vantrel::Shared
