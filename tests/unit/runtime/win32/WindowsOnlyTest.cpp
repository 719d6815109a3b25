// What Wine accepts without it but Windows needs: the common controls 6
// manifest in the built runtime, and the rounded-corner request reaching the
// desktop window manager with the attribute and value Windows 11 reads. And
// what only Windows has: icons inside executables, shell links.

#include "platform/ControlWindow.hpp"
#include "platform/Utf8Path.hpp"
#include "shared/SysUtils.hpp"
#include "shared/Win11Forms.hpp"

#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Vantrel;

// A resource of the built runtime, read without running it.
class RuntimeResources : public testing::Test {
  protected:
    void SetUp() override {
        module = LoadLibraryExW(Platform::PathFromUtf8(VTL_RUNTIME_EXECUTABLE).c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr) << VTL_RUNTIME_EXECUTABLE;
    }
    void TearDown() override {
        if (module != nullptr) {
            FreeLibrary(module);
        }
    }
    std::string Resource(LPCWSTR type, LPCWSTR name) const {
        HRSRC found = FindResourceW(module, name, type);
        if (found == nullptr) {
            return {};
        }
        const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
        return std::string(data, SizeofResource(module, found));
    }

    HMODULE module = nullptr;
};

TEST_F(RuntimeResources, ExtractExeIconGivesTheTemplateIconAtTheSystemsSize) {
    Platform::RgbaImage image;
    ASSERT_TRUE(Shared::TSysUtils::ExtractExeIcon(VTL_RUNTIME_EXECUTABLE, image));
    // The template icon has a 32-pixel image, the size ExtractIcon gives.
    EXPECT_EQ(image.Width, 32);
    EXPECT_EQ(image.Height, 32);
    ASSERT_EQ(image.Pixels.size(), 32u * 32u * 4u);
    std::size_t opaque = 0;
    for (std::size_t i = 3; i < image.Pixels.size(); i += 4) {
        opaque += image.Pixels[i] == 255 ? 1 : 0;
    }
    EXPECT_GT(opaque, 0u);
    EXPECT_LT(opaque, 32u * 32u) << "the icon's corners are transparent";
}

// The value of `attribute` in the first element `<tag ...>` after `from`.
std::string AttributeOf(const std::string& xml, std::size_t from, const std::string& tag,
                        const std::string& attribute) {
    const std::size_t start = xml.find("<" + tag, from);
    const std::size_t end = xml.find('>', start);
    if (start == std::string::npos || end == std::string::npos) {
        return "(no " + tag + ")";
    }
    const std::string element = xml.substr(start, end - start);
    const std::size_t value = element.find(" " + attribute + "=\"");
    if (value == std::string::npos) {
        return "(no " + attribute + ")";
    }
    const std::size_t open = value + attribute.size() + 3;
    return element.substr(open, element.find('"', open) - open);
}

TEST_F(RuntimeResources, TheManifestDependsOnCommonControlsVersion6) {
    // Resource 1 is the one the loader reads for a process's executable.
    const std::string manifest = Resource(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
    ASSERT_FALSE(manifest.empty());
    const std::size_t dependency = manifest.find("<dependentAssembly>");
    ASSERT_NE(dependency, std::string::npos);
    EXPECT_EQ(AttributeOf(manifest, dependency, "assemblyIdentity", "name"),
              "Microsoft.Windows.Common-Controls");
    EXPECT_EQ(AttributeOf(manifest, dependency, "assemblyIdentity", "version"), "6.0.0.0");
    EXPECT_EQ(AttributeOf(manifest, dependency, "assemblyIdentity", "type"), "win32");
    EXPECT_EQ(AttributeOf(manifest, dependency, "assemblyIdentity", "publicKeyToken"),
              "6595b64144ccf1df");
}

TEST_F(RuntimeResources, CarryThePageSideObjectTheIconAndTheVersion) {
    const std::string script = Resource(MAKEINTRESOURCEW(10), L"VTL_EXTERNAL_JAVASCRIPT");
    EXPECT_NE(script.find("chrome.webview"), std::string::npos);
    EXPECT_FALSE(Resource(MAKEINTRESOURCEW(14), L"MAINICON").empty());
    EXPECT_FALSE(Resource(MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1)).empty());
}

// --- Corners: the slot the calls of DwmSetWindowAttribute go through is
// replaced, so the test sees exactly what the platform layer asks for. The
// function is delay-loaded: the slot belongs to its import library, and
// points at the loading helper until the first call.

extern "C" void* __imp_DwmSetWindowAttribute;

struct AttributeCall {
    HWND window;
    DWORD attribute;
    DWORD value;
    DWORD size;
};
std::vector<AttributeCall> attributeCalls;

HRESULT WINAPI RecordAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
    DWORD number = 0;
    std::memcpy(&number, value, std::min<DWORD>(size, sizeof number));
    attributeCalls.push_back({window, attribute, number, size});
    return S_OK;
}

void* ReplaceSlot(void*& slot, void* replacement) {
    DWORD protection = 0;
    VirtualProtect(&slot, sizeof slot, PAGE_READWRITE, &protection);
    void* previous = slot;
    slot = replacement;
    VirtualProtect(&slot, sizeof slot, protection, &protection);
    return previous;
}

class CornerForm final : public Vantrel::Shared::TForm {
  public:
    explicit CornerForm(Platform::NativeWindowHandle window) : window_(window) { CreateWnd(); }

  protected:
    Platform::NativeWindowHandle WindowHandle() const override { return window_; }

  private:
    Platform::NativeWindowHandle window_;
};

TEST(RoundedCorners, EveryWindowCreationAsksTheWindowManagerForRoundCorners) {
    void* original =
        ReplaceSlot(__imp_DwmSetWindowAttribute, reinterpret_cast<void*>(&RecordAttribute));
    attributeCalls.clear();
    auto host = Platform::HostWindow::Create("corners", 300, 200);
    HWND window = static_cast<HWND>(host->Handle());
    {
        CornerForm form(host->Handle());
        // A re-created window (a new border style, for example) asks again.
        form.SetRoundedCorners(Vantrel::Shared::TRoundedCornerType::rcDefault);
    }
    ReplaceSlot(__imp_DwmSetWindowAttribute, original);
    ASSERT_EQ(attributeCalls.size(), 2u);
    for (const AttributeCall& call : attributeCalls) {
        EXPECT_EQ(call.window, window);
        EXPECT_EQ(call.attribute, 33u) << "DWMWA_WINDOW_CORNER_PREFERENCE";
        EXPECT_EQ(call.value, 2u) << "DWMWCP_ROUND";
        EXPECT_EQ(call.size, 4u);
    }
}

TEST(ShellLinks, GetLnkFilePathReadsTheTargetOfALinkTheShellWrote) {
    wchar_t temporary[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, temporary), 0u);
    const std::wstring target = std::wstring(temporary) + L"vtl link target \u00e9.txt";
    const std::wstring linkPath = std::wstring(temporary) + L"vtl link test.lnk";
    CloseHandle(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    const bool saved =
        SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->SetPath(target.c_str())) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
    if (file != nullptr) {
        file->Release();
    }
    if (link != nullptr) {
        link->Release();
    }
    CoUninitialize();
    ASSERT_TRUE(saved);
    EXPECT_EQ(Shared::TSysUtils::GetLnkFilePath(Platform::Utf8FromPath(linkPath)),
              Platform::Utf8FromPath(target));
    DeleteFileW(linkPath.c_str());
    DeleteFileW(target.c_str());
}

} // namespace
