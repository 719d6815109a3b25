#pragma once

#include "platform/MenuItem.hpp"
#include "platform/SystemResult.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Platform::Win32 {

// Menu images are 16 by 16 at 96 DPI.
int MenuImagePixels(HWND window);

// The items of a menu in a menu bar or pop-up menu handle, with what they
// need while shown: the bitmaps drawn beside them and the tags behind the
// command IDs a click reports.
class MenuContents {
  public:
    // Fills `menu` (emptied first) with the menu's items: "&" access keys
    // and "-" separators as the system draws them, images decoded at
    // `pixels` square, grey ones for disabled items. The error names the
    // first image that could not be decoded; the items are there all the same.
    Result<void> Fill(HMENU menu, const TMenu& source, int pixels);

    // The tag of the command item with this ID, if there is one.
    std::optional<std::int32_t> TagOf(UINT commandId) const;

  private:
    void AddItems(HMENU menu, const TMenuItem& parent);

    std::vector<BitmapHandle> images_;
    std::vector<BitmapHandle> greyImages_;
    std::vector<std::int32_t> tags_;
};

// Deletes every item of a menu, destroying its sub-menus.
void ClearMenu(HMENU menu);

} // namespace Vantrel::Platform::Win32
