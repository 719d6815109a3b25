#pragma once

// The owners of Win32's handles and of the memory Win32 and COM hand over.

#include "platform/UniqueHandle.hpp"

#include <windows.h>

#include <bcrypt.h>
#include <objbase.h>

namespace Vantrel::Platform::Win32 {

namespace Detail {
inline void CloseKernelHandle(HANDLE handle) {
    CloseHandle(handle);
}
inline void CloseRegistryKey(HKEY key) {
    RegCloseKey(key);
}
inline void FreeLibraryModule(HMODULE module) {
    FreeLibrary(module);
}
inline void UnmapFileView(const void* view) {
    UnmapViewOfFile(view);
}
inline void FreeTaskMemory(wchar_t* text) {
    CoTaskMemFree(text);
}
inline void FreeLocalMemory(void* memory) {
    LocalFree(memory);
}
inline void DeleteGdiObject(HGDIOBJ object) {
    DeleteObject(object);
}
inline void DestroyIconHandle(HICON icon) {
    DestroyIcon(icon);
}
inline void DeleteDeviceContext(HDC context) {
    DeleteDC(context);
}
inline void DestroyMenuHandle(HMENU menu) {
    DestroyMenu(menu);
}
inline void FreeEnvironmentBlock(wchar_t* block) {
    FreeEnvironmentStringsW(block);
}
inline void CloseAlgorithmProvider(BCRYPT_ALG_HANDLE algorithm) {
    BCryptCloseAlgorithmProvider(algorithm, 0);
}
inline void DestroyHashObject(BCRYPT_HASH_HANDLE hash) {
    BCryptDestroyHash(hash);
}
inline void CloseChangeNotification(HANDLE handle) {
    FindCloseChangeNotification(handle);
}
template <typename Interface> void ReleaseInterface(Interface* object) {
    object->Release();
}
} // namespace Detail

// A process, thread, mutex, file or file-mapping handle. CreateFileW reports
// failure as INVALID_HANDLE_VALUE: callers turn that into null first.
using KernelHandle = UniqueHandle<HANDLE, Detail::CloseKernelHandle>;
// Closes the handle now; false, with the thread's last error set, when the
// close failed: a file's last data may be written only then, so a writer
// asks before it calls the file written.
inline bool CheckedClose(KernelHandle& handle) {
    return CloseHandle(handle.release()) != 0;
}
// FindFirstChangeNotificationW's, which reports failure as
// INVALID_HANDLE_VALUE: callers turn that into null first.
using ChangeNotification = UniqueHandle<HANDLE, Detail::CloseChangeNotification>;
using RegistryKey = UniqueHandle<HKEY, Detail::CloseRegistryKey>;
using LibraryModule = UniqueHandle<HMODULE, Detail::FreeLibraryModule>;
using FileView = UniqueHandle<const void*, Detail::UnmapFileView>;
// A string allocated with CoTaskMemAlloc by the callee.
using TaskMemoryString = UniqueHandle<wchar_t*, Detail::FreeTaskMemory>;
// One LocalAlloc block (FormatMessage's text, CommandLineToArgvW's list).
template <typename Pointer> using LocalMemory = UniqueHandle<Pointer, Detail::FreeLocalMemory>;
using GdiObject = UniqueHandle<HGDIOBJ, Detail::DeleteGdiObject>;
using BitmapHandle = UniqueHandle<HBITMAP, Detail::DeleteGdiObject>;
using IconHandle = UniqueHandle<HICON, Detail::DestroyIconHandle>;
// A device context of CreateCompatibleDC (not one of GetDC, which is released).
using MemoryDeviceContext = UniqueHandle<HDC, Detail::DeleteDeviceContext>;
// A menu not attached to a window (a window destroys its own menu bar).
using MenuHandle = UniqueHandle<HMENU, Detail::DestroyMenuHandle>;
// The process environment as GetEnvironmentStringsW copies it.
using EnvironmentStrings = UniqueHandle<wchar_t*, Detail::FreeEnvironmentBlock>;
// A CNG algorithm provider and a hash object made from one.
using AlgorithmProvider = UniqueHandle<BCRYPT_ALG_HANDLE, Detail::CloseAlgorithmProvider>;
using HashObject = UniqueHandle<BCRYPT_HASH_HANDLE, Detail::DestroyHashObject>;
// A reference on a COM object of the system (WIC's decoders).
template <typename Interface>
using ComInterface = UniqueHandle<Interface*, Detail::ReleaseInterface<Interface>>;

// The calling thread in a single-threaded COM apartment for the scope's
// life; a thread that already has one keeps it.
class ComScope {
  public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

  private:
    HRESULT result_;
};

// The format of a 32-bit device-independent bitmap whose rows run from the
// top.
inline BITMAPINFO TopDownBitmapInfo(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

} // namespace Vantrel::Platform::Win32
