/*
 * Fills a Win32 menu from a menu description, with its pictures decoded and scaled to the wanted
 * size. Fill empties the menu, decodes each image and makes a grey copy, then AddItems builds the
 * items recursively and numbers those that report clicks. TagOf turns such a number back into the
 * item's tag. The menu refers to bitmaps owned by MenuContents, which must therefore outlive the
 * menu's use of them.
 */
#include "platform/win32/MenuBuilder.hpp"

#include "platform/win32/WideText.hpp"

#include <wincodec.h>

namespace Vantrel::Platform::Win32 {

namespace {

// Command IDs start above 0, which a menu reports for "no command".
constexpr UINT FirstCommandId = 1;

// System messages end with a line break, which is cut off. A code without a message is shown as a
// number, so E_FAIL would read "error 0x80004005".
SystemError DecoderError(HRESULT result) {
    LocalMemory<wchar_t*> text;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(text.put()), 0, nullptr);
    std::string message = text ? Narrow(text.get()) : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    if (message.empty()) {
        char code[32];
        wsprintfA(code, "error 0x%08lX", static_cast<unsigned long>(result));
        message = code;
    }
    return {message};
}

// A top-down 32-bit DIB section with premultiplied alpha, as menus draw them.
BitmapHandle CreateBitmap32(int pixels, void** bits) {
    const BITMAPINFO info = TopDownBitmapInfo(pixels, pixels);
    return BitmapHandle(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0));
}

// A chain in which each step runs only if those before it succeeded, so the first failing result
// is the one reported at the end. Frame, scaler and converter only describe the work; the pixels
// are pulled through them by CopyPixels.
Result<BitmapHandle> Decode(const std::string& bytes, int pixels) {
    // COM only while decoding: the UI thread may or may not have it already.
    const ComScope com;
    ComInterface<IWICImagingFactory> factory;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_PPV_ARGS(factory.put()));
    ComInterface<IWICStream> stream;
    if (SUCCEEDED(result)) {
        result = factory.get()->CreateStream(stream.put());
    }
    if (SUCCEEDED(result)) {
        // The stream reads the caller's bytes in place, so they must stay alive until the pixels
        // are copied. The const is cast away only to suit the parameter type.
        result = stream.get()->InitializeFromMemory(
            reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
            static_cast<DWORD>(bytes.size()));
    }
    ComInterface<IWICBitmapDecoder> decoder;
    if (SUCCEEDED(result)) {
        result = factory.get()->CreateDecoderFromStream(
            stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put());
    }
    ComInterface<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(result)) {
        result = decoder.get()->GetFrame(0, frame.put());
    }
    ComInterface<IWICBitmapScaler> scaler;
    if (SUCCEEDED(result)) {
        result = factory.get()->CreateBitmapScaler(scaler.put());
    }
    if (SUCCEEDED(result)) {
        result =
            scaler.get()->Initialize(frame.get(), static_cast<UINT>(pixels),
                                     static_cast<UINT>(pixels), WICBitmapInterpolationModeFant);
    }
    ComInterface<IWICFormatConverter> converter;
    if (SUCCEEDED(result)) {
        result = factory.get()->CreateFormatConverter(converter.put());
    }
    if (SUCCEEDED(result)) {
        result = converter.get()->Initialize(scaler.get(), GUID_WICPixelFormat32bppPBGRA,
                                             WICBitmapDitherTypeNone, nullptr, 0.0,
                                             WICBitmapPaletteTypeCustom);
    }
    void* bits = nullptr;
    BitmapHandle bitmap;
    if (SUCCEEDED(result)) {
        bitmap = CreateBitmap32(pixels, &bits);
        // Gives a failed bitmap a result code too, so that it takes the same error path as the
        // decoder calls.
        result = bitmap ? S_OK : E_OUTOFMEMORY;
    }
    if (SUCCEEDED(result)) {
        // Four bytes per pixel, so rows need no padding: 16 pixels make a stride of 64 and a
        // buffer of 1024 bytes.
        const UINT stride = static_cast<UINT>(pixels) * 4;
        result = converter.get()->CopyPixels(nullptr, stride, stride * static_cast<UINT>(pixels),
                                             static_cast<BYTE*>(bits));
    }
    if (FAILED(result)) {
        return DecoderError(result);
    }
    return bitmap;
}

// The picture in grey, as a disabled item shows it.
BitmapHandle GreyCopy(HBITMAP source, int pixels) {
    DIBSECTION section{};
    void* bits = nullptr;
    BitmapHandle grey = CreateBitmap32(pixels, &bits);
    // On failure the result is empty, and AddItems then shows the coloured picture for a disabled
    // item.
    if (!grey || GetObjectW(source, sizeof section, &section) == 0 ||
        section.dsBm.bmBits == nullptr) {
        return {};
    }
    const auto* from = static_cast<const BYTE*>(section.dsBm.bmBits);
    auto* to = static_cast<BYTE*>(bits);
    for (int i = 0; i < pixels * pixels * 4; i += 4) {
        // Grey and half transparent; the colours are premultiplied, so
        // halving them with the alpha keeps them so.
        const int luminance = (from[i] * 29 + from[i + 1] * 150 + from[i + 2] * 77) >> 8;
        // The weights for blue, green and red add up to 256, so the shift by 8 keeps the range.
        // Opaque white gives 255 and is stored as 127 with an alpha of 127; opaque red gives 255 *
        // 77 >> 8 = 76 and is stored as 38.
        to[i] = to[i + 1] = to[i + 2] = static_cast<BYTE>(luminance / 2);
        to[i + 3] = static_cast<BYTE>(from[i + 3] / 2);
    }
    return grey;
}

} // namespace

// 16 pixels at 96 DPI, 20 at 120 and 24 at 144. Without a usable device context 96 is assumed.
int MenuImagePixels(HWND window) {
    HDC dc = GetDC(window);
    const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc != nullptr) {
        ReleaseDC(window, dc);
    }
    return MulDiv(16, dpi > 0 ? dpi : 96, 96);
}

void ClearMenu(HMENU menu) {
    // Deletes the first item until none is left and the call fails. DeleteMenu also destroys an
    // item's submenu.
    while (DeleteMenu(menu, 0, MF_BYPOSITION)) {
    }
}

Result<void> MenuContents::Fill(HMENU menu, const TMenu& source, int pixels) {
    // The menu is emptied before the images are, because its items still refer to the old bitmaps.
    ClearMenu(menu);
    images_.clear();
    greyImages_.clear();
    tags_.clear();
    std::string error;
    for (const TMenuImage& image : source.Images) {
        Result<BitmapHandle> decoded = Decode(image.Bytes, pixels);
        if (decoded) {
            greyImages_.push_back(GreyCopy(decoded.Value().get(), pixels));
            images_.push_back(std::move(decoded.Value()));
        } else {
            // Empty entries keep both lists in step with source.Images, so that ImageIndex still
            // finds the right picture after a failure. The menu is built all the same, and the
            // first error is returned.
            images_.emplace_back();
            greyImages_.emplace_back();
            if (error.empty()) {
                error = "Cannot decode the image " + image.Name + ": " + decoded.ErrorMessage();
            }
        }
    }
    AddItems(menu, source.Root);
    if (!error.empty()) {
        return SystemError{error};
    }
    return {};
}

std::optional<std::int32_t> MenuContents::TagOf(UINT commandId) const {
    // With three tags the commands 1 to 3 are known; 0 and 4 give no tag. Testing the lower bound
    // first keeps the unsigned subtraction from wrapping around.
    if (commandId < FirstCommandId || commandId - FirstCommandId >= tags_.size()) {
        return std::nullopt;
    }
    return tags_[commandId - FirstCommandId];
}

// tags_ is shared by all levels of the recursion, so command IDs are unique across the submenus as
// well.
void MenuContents::AddItems(HMENU menu, const TMenuItem& parent) {
    for (const auto& [item, shownCaption] : ShownItems(parent)) {
        if (item->IsSeparator()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::wstring caption = Widen(shownCaption);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING | MIIM_STATE | MIIM_ID;
        info.dwTypeData = caption.data();
        info.fState = item->Enabled ? MFS_ENABLED : MFS_DISABLED;
        // A negative index, or one past the last image, means an item without a picture.
        if (item->ImageIndex >= 0 && static_cast<std::size_t>(item->ImageIndex) < images_.size()) {
            const auto index = static_cast<std::size_t>(item->ImageIndex);
            HBITMAP bitmap = item->Enabled || !greyImages_[index] ? images_[index].get()
                                                                  : greyImages_[index].get();
            if (bitmap != nullptr) {
                info.fMask |= MIIM_BITMAP;
                info.hbmpItem = bitmap;
            }
        }
        if (!item->Items.empty()) {
            HMENU submenu = CreatePopupMenu();
            // Filled before it is attached; once inserted, the submenu belongs to its parent and
            // is destroyed with it.
            AddItems(submenu, *item);
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = submenu;
        } else if (item->ReportsClicks) {
            // The ID is derived from the position the tag is about to take, so it must be computed
            // before the push. Items that do not report clicks keep ID 0, which TagOf rejects.
            info.wID = FirstCommandId + static_cast<UINT>(tags_.size());
            tags_.push_back(item->Tag);
        }
        // Inserting at the position equal to the item count appends the item.
        InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
    }
}

} // namespace Vantrel::Platform::Win32
