/*
 * Keeps the name of the process's active visual theme and switches it by looking names up in a
 * fixed table. TrySetStyle finds the entry, passes its dark flag to the platform layer and then
 * stores the entry's name, which ActiveStyleName later copies out. The TStylesUtils functions
 * forward to TStyleManager and add the list of names.
 */
#include "shared/StylesUtils.hpp"

#include "platform/Appearance.hpp"
#include "platform/MessageDialog.hpp"
#include "shared/Unicode.hpp"

#include <algorithm>

namespace Vantrel::Shared {

namespace {

// Returns a reference so that TrySetStyle can assign through it. The view owns no text: whatever
// is stored here must live as long as the process, as the literals in the theme table do.
std::string_view& ActiveName() {
    // Starting with the system look means that choosing "Windows" first succeeds without a call to
    // the platform layer.
    static std::string_view name = TStyleManager::SystemStyleName;
    return name;
}

} // namespace

const std::vector<TThemeEntry>& TStyleManager::Themes() {
    // The order is visible to users of GetAvailables, which returns it as is when not sorting, so
    // "Windows" must stay first. Names must differ by more than case, since the lookup stops at
    // the first match.
    static const std::vector<TThemeEntry> themes = {
        {"Windows", "", false},
        {"Amakrits", "AMAKRITS", true},
        {"Amethyst Kamri", "AMETHYSTKAMRI", false},
        {"Aqua Graphite", "AQUAGRAPHITE", true},
        {"Aqua Light Slate", "AQUALIGHTSLATE", false},
        {"Auric", "AURIC", true},
        {"Carbon", "CARBON", true},
        {"Charcoal Dark Slate", "CHARCOALDARKSLATE", true},
        {"Cobalt XEMedia", "COBALTXEMEDIA", true},
        {"Cyan Dusk", "CYANDUSK", true},
        {"Cyan Night", "CYANNIGHT", true},
        {"Emerald Light Slate", "EMERALDLIGHTSLATE", false},
        {"Glossy", "GLOSSY", true},
        {"Glow", "GLOW", true},
        {"Golden Graphite", "GOLDENGRAPHITE", true},
        {"Iceberg Classico", "ICEBERGCLASSICO", false},
        {"Lavender Classico", "LAVENDERCLASSICO", false},
        {"Light", "LIGHT", false},
        {"Luna", "LUNA", false},
        {"Metropolis UI Black", "METROPOLISUIBLACK", true},
        {"Metropolis UI Blue", "METROPOLISUIBLUE", true},
        {"Metropolis UI Dark", "METROPOLISUIDARK", true},
        {"Metropolis UI Green", "METROPOLISUIGREEN", true},
        {"Obsidian", "OBSIDIAN", true},
        {"Onyx Blue", "ONYXBLUE", true},
        {"Ruby Graphite", "RUBYGRAPHITE", true},
        {"Sapphire Kamri", "SAPPHIREKAMRI", false},
        {"Silver", "SILVER", false},
        {"Sky", "SKY", false},
        {"Slate Classico", "SLATECLASSICO", false},
        {"Smokey Quartz Kamri", "SMOKEYQUARTZKAMRI", false},
        {"Tablet Dark", "TABLETDARK", true},
        {"Tablet Light", "TABLETLIGHT", false},
        {"Turquoise Gray", "TURQUOISEGRAY", false},
        {"Windows10", "WINDOWS", false},
        {"Windows10 Blue", "WINDOWSBLUE", false},
        {"Windows10 Dark", "WINDOWSDARK", true},
        {"Windows10 Green", "WINDOWSGREEN", false},
        {"Windows10 Purple", "WINDOWSPURPLE", false},
        {"Windows10 SlateGray", "WINDOWSSLATEGRAY", true},
    };
    return themes;
}

std::string TStyleManager::ActiveStyleName() {
    return std::string(ActiveName());
}

bool TStyleManager::TrySetStyle(std::string_view StyleName, bool ShowError) {
    // Theme names are ASCII, so comparing A to Z without case is enough.
    const auto& themes = Themes();
    const auto theme = std::find_if(themes.begin(), themes.end(), [&](const TThemeEntry& entry) {
        return Unicode::AsciiEqualIgnoringCase(entry.Name, StyleName);
    });
    if (theme == themes.end()) {
        if (ShowError) {
            Platform::MessageDialogRequest request;
            request.text = "Style '" + std::string(StyleName) + "' not found";
            request.type = Platform::MessageDialogType::Error;
            request.title = "Error";
            // The single button is of the Yes kind but carries the caption "OK"; the answer is not
            // used.
            request.buttons = {{Platform::MessageDialogButton::Yes, "OK"}};
            Platform::ShowMessageDialog(request);
        }
        return false;
    }
    // Choosing the active theme again skips the platform call and still returns true.
    if (ActiveName() != theme->Name) {
        Platform::SetPreferDarkAppearance(theme->Dark);
        // Takes the name from the table, not from StyleName: the caller's text may be gone after
        // the call, and its case may differ. "carbon" is thus stored as "Carbon".
        ActiveName() = theme->Name;
    }
    return true;
}

std::string TStylesUtils::GetActiveTheme() {
    return TStyleManager::ActiveStyleName();
}

void TStylesUtils::GetAvailables(std::vector<std::string>& ThemesList, bool Sorted) {
    ThemesList.clear();
    for (const TThemeEntry& theme : TStyleManager::Themes()) {
        ThemesList.emplace_back(theme.Name);
    }
    // Sorts the caller's copies, so the table keeps its order. "Windows" then moves from the front
    // to just before "Windows10", as a shorter name sorts before a longer one that begins with it.
    if (Sorted) {
        std::stable_sort(ThemesList.begin(), ThemesList.end(),
                         [](const std::string& a, const std::string& b) {
                             return Unicode::AsciiLowerCase(a) < Unicode::AsciiLowerCase(b);
                         });
    }
}

// Drops the result, so a caller that passes ShowError as false can learn the outcome only by
// comparing GetActiveTheme.
void TStylesUtils::TrySetStyle(std::string_view ThemeName, bool ShowError) {
    TStyleManager::TrySetStyle(ThemeName, ShowError);
}

} // namespace Vantrel::Shared
