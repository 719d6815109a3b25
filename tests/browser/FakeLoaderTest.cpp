// The fake engine as a loader library, driven only through the engine
// interfaces: our code calls into it, and it calls our handlers back.

#include "browser/EdgeEx.hpp"
#include "engine/Handler.hpp"
#include "engine/WideString.hpp"
#include "engine/fake/FakeEngine.hpp"
#include "platform/DynamicLibrary.hpp"
#include "platform/Target.hpp"
#include "platform/UiThread.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

using namespace Vantrel;
using Engine::ComPtr;
using Engine::MakeHandler;
using namespace std::chrono_literals;

// Outside Windows the path gets a "./" in front, because dlopen looks for a bare file name in the
// system's library paths and not in the working folder.
std::string LoaderPath(const char* file = VTL_FAKE_ENGINE_LOADER_FILE) {
    // The library sits in the tests' working folder.
    if constexpr (Platform::IsWindows) {
        return file;
    } else {
        return std::string("./") + file;
    }
}

// `engine` points to an object that the loaded library hands out, so it can be used only while
// `library` is loaded. GoogleTest calls TearDown before it destroys the fixture's members, so the
// last Reset still reaches loaded code.
class FakeLoaderTest : public testing::Test {
  protected:
    void SetUp() override {
        Platform::UiThread::Initialize();
        library = Platform::DynamicLibrary::Load(LoaderPath());
        // A failed ASSERT leaves SetUp at once. GoogleTest then skips the test body but still runs
        // TearDown, with `engine` still null.
        ASSERT_TRUE(library) << library.LastError();
        using InstanceFunction = Engine::Fake::FakeEngine*();
        auto* instance = library.FunctionNamed<InstanceFunction>("VantrelFakeEngineInstance");
        ASSERT_NE(instance, nullptr);
        engine = instance();
        // The engine is reset before the test as well as after it, so a test doesn't depend on
        // what ran earlier in this process.
        engine->Reset();
    }
    void TearDown() override {
        // Null here means that SetUp stopped at one of its assertions.
        if (engine != nullptr) {
            engine->Reset();
        }
    }

    Platform::DynamicLibrary library;
    Engine::Fake::FakeEngine* engine = nullptr;
};

TEST_F(FakeLoaderTest, ExportsTheLoaderFunctionsUnderTheirPlainNames) {
    for (const char* name :
         {CreateCoreWebView2EnvironmentName, GetCoreWebView2BrowserVersionStringName,
          GetAvailableCoreWebView2BrowserVersionStringName}) {
        EXPECT_NE(library.Symbol(name), nullptr) << name;
    }
    auto* version = library.FunctionNamed<GetCoreWebView2BrowserVersionStringFunction>(
        GetCoreWebView2BrowserVersionStringName);
    // The function allocates the text and the caller has to release it, as is usual for WebView2's
    // string results; TakeEngineString receives the raw pointer for that reason.
    LPWSTR text = nullptr;
    ASSERT_EQ(version(nullptr, &text), S_OK);
    EXPECT_EQ(Engine::TakeEngineString(text), engine->browserVersion);
}

// One row of the parameterized test below. `name` becomes the last part of the test's name, so it
// must be unique and made of letters and digits; `versionFunction` is the export that the lookup
// is expected to settle on for `file`.
struct LoaderExports {
    const char* name;
    const char* file;
    const char* versionFunction;
};

class LoaderEntryPointsTest : public testing::TestWithParam<LoaderExports> {};

// Our engine libraries export GetCoreWebView2BrowserVersionString; Microsoft's
// loader exports the same function only as
// GetAvailableCoreWebView2BrowserVersionString.
TEST_P(LoaderEntryPointsTest, TheVersionFunctionIsFoundUnderEitherName) {
    const Platform::DynamicLibrary library =
        Platform::DynamicLibrary::Load(LoaderPath(GetParam().file));
    ASSERT_TRUE(library) << library.LastError();
    const Browser::TEdgeLoaderEntryPoints entryPoints = Browser::EdgeLoaderEntryPointsOf(library);
    // Comparing addresses with the library's own symbols shows which export was picked, which
    // calling the function would not reveal.
    EXPECT_EQ(reinterpret_cast<void*>(entryPoints.CreateEnvironment),
              library.Symbol(CreateCoreWebView2EnvironmentName));
    // This has to stop the test, since the pointer is called further down.
    ASSERT_NE(entryPoints.GetBrowserVersionString, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(entryPoints.GetBrowserVersionString),
              library.Symbol(GetParam().versionFunction));

    using InstanceFunction = Engine::Fake::FakeEngine*();
    Engine::Fake::FakeEngine* engine =
        library.FunctionNamed<InstanceFunction>("VantrelFakeEngineInstance")();
    // A version set through the instance and read back through the entry point shows that both
    // belong to the same loaded engine.
    engine->browserVersion = "99.0.1150.55";
    LPWSTR text = nullptr;
    ASSERT_EQ(entryPoints.GetBrowserVersionString(nullptr, &text), S_OK);
    EXPECT_EQ(Engine::TakeEngineString(text), "99.0.1150.55");
    engine->Reset();
}

INSTANTIATE_TEST_SUITE_P(Libraries, LoaderEntryPointsTest,
                         testing::Values(LoaderExports{"OurEngines", VTL_FAKE_ENGINE_LOADER_FILE,
                                                       GetCoreWebView2BrowserVersionStringName},
                                         LoaderExports{
                                             "MicrosoftsLoader", VTL_FAKE_ENGINE_SDK_LOADER_FILE,
                                             GetAvailableCoreWebView2BrowserVersionStringName}),
                         [](const testing::TestParamInfo<LoaderExports>& library) {
                             // GoogleTest appends this to the test's name, so the first row runs
                             // as
                             // Libraries/LoaderEntryPointsTest.TheVersionFunctionIsFoundUnderEitherName/OurEngines.
                             return std::string(library.param.name);
                         });

// This guards the premise of the second row above: if that library also exported our name, the
// lookup could succeed without ever trying the other one.
TEST(LoaderEntryPoints, MicrosoftsExportSetLacksOurVersionFunctionName) {
    const Platform::DynamicLibrary library =
        Platform::DynamicLibrary::Load(LoaderPath(VTL_FAKE_ENGINE_SDK_LOADER_FILE));
    ASSERT_TRUE(library) << library.LastError();
    EXPECT_EQ(library.Symbol(GetCoreWebView2BrowserVersionStringName), nullptr);
}

// A library's state survives its object only when it is kept for the
// process: a browser engine's threads may run its code after its owner goes.
TEST(LibraryLifetime, OnlyAKeptLibraryOutlivesItsObject) {
    using StateFunction = int*();
    const std::string path = LoaderPath(VTL_TEST_LIBRARY_STATE_FILE);
    // Writes 42 into the library's variable, lets the library object go, loads the same file again
    // and reads the variable. A library that was really unloaded starts afresh with 0; one that
    // stayed in the process still holds 42.
    const auto stateAfterRelease = [&](Platform::LibraryLifetime lifetime) {
        {
            const Platform::DynamicLibrary library = Platform::DynamicLibrary::Load(path, lifetime);
            EXPECT_TRUE(library) << library.LastError();
            if (library) {
                *library.FunctionNamed<StateFunction>("VantrelTestLibraryState")() = 42;
            }
        }
        const Platform::DynamicLibrary again = Platform::DynamicLibrary::Load(path);
        // The int is copied out before `again` is destroyed, so the result doesn't point into a
        // library that may be gone.
        return *again.FunctionNamed<StateFunction>("VantrelTestLibraryState")();
    };
    // The order matters: once the library has been kept for the process, the 42 stays in it, and a
    // check of the Object lifetime after that would read 42 too.
    EXPECT_EQ(stateAfterRelease(Platform::LibraryLifetime::Object), 0);
    EXPECT_EQ(stateAfterRelease(Platform::LibraryLifetime::Process), 42);
}

TEST_F(FakeLoaderTest, CreatesTheBrowserAndCallsOurHandlersBack) {
    auto* create = library.FunctionNamed<CreateCoreWebView2EnvironmentFunction>(
        CreateCoreWebView2EnvironmentName);
    ASSERT_NE(create, nullptr);

    ComPtr<ICoreWebView2Environment> environment;
    int completions = 0;
    // The same handler serves the refused call and the accepted one, so `completions` would count
    // a completion from either.
    const auto handler = MakeHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        [&](HRESULT result, ICoreWebView2Environment* created) {
            EXPECT_EQ(result, S_OK);
            // COM lends the argument only for the length of the call, and the test goes on using
            // the environment afterwards, so it is held in a ComPtr.
            environment = ComPtr<ICoreWebView2Environment>(created);
            ++completions;
            return S_OK;
        });
    // WebView2 takes the creation only from the UI thread's apartment.
    HRESULT elsewhere = S_OK;
    // The new thread has not initialized COM. Joining it at once makes `elsewhere` readable here
    // without a lock.
    std::thread([&] { elsewhere = create(handler.Get()); }).join();
    EXPECT_EQ(elsewhere, CO_E_NOTINITIALIZED);
    ASSERT_EQ(create(handler.Get()), S_OK);
    EXPECT_FALSE(environment) << "the completion arrives from the UI loop, not inside the call";
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return bool(environment); }, 5s));
    // The condition is never true, so this pumps for the full 50 ms and gives a stray second
    // completion time to show up.
    Platform::UiThread::PumpUntil([] { return false; }, 50ms);
    EXPECT_EQ(completions, 1) << "the refused call completes nothing";

    ComPtr<ICoreWebView2Controller> controller;
    // The temporary handler is released at the end of this statement, but the completion comes
    // later from the UI loop, so the engine has to hold a reference of its own.
    ASSERT_EQ(environment->CreateCoreWebView2Controller(
                  nullptr, MakeHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                               [&](HRESULT result, ICoreWebView2Controller* created) {
                                   EXPECT_EQ(result, S_OK);
                                   controller = ComPtr<ICoreWebView2Controller>(created);
                                   return S_OK;
                               })
                               .Get()),
              S_OK);
    EXPECT_FALSE(controller) << "the completion arrives from the UI loop, not inside the call";
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return bool(controller); }, 5s));

    ComPtr<ICoreWebView2> webView;
    ASSERT_EQ(controller->get_CoreWebView2(webView.Put()), S_OK);
    std::vector<std::string> events;
    EventRegistrationToken token{};
    ASSERT_EQ(webView->add_NavigationCompleted(
                  MakeHandler<ICoreWebView2NavigationCompletedEventHandler>(
                      [&](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
                          BOOL success = FALSE;
                          args->get_IsSuccess(&success);
                          events.push_back(success ? "completed" : "failed");
                          return S_OK;
                      })
                      .Get(),
                  &token),
              S_OK);
    // The "ä" takes the address through the conversion to wide text here and back to UTF-8 in the
    // check of get_Source below.
    ASSERT_EQ(webView->Navigate(Engine::ToWide("https://example.org/ä").c_str()), S_OK);
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return !events.empty(); }, 5s));
    EXPECT_EQ(events, std::vector<std::string>{"completed"});

    LPWSTR source = nullptr;
    ASSERT_EQ(webView->get_Source(&source), S_OK);
    EXPECT_EQ(Engine::TakeEngineString(source), "https://example.org/ä");
    EXPECT_EQ(engine->CountCalls("ICoreWebView2::Navigate"), 1u);

    // The handler refers to the local `events`, so it is removed before that vector goes out of
    // scope.
    webView->remove_NavigationCompleted(token);
    controller->Close();
}

// Exceptions must not cross a COM call into the engine. Invoke turns one into E_FAIL and passes
// the exception itself to the UI thread's exception handler.
TEST(Handler, AnExceptionStaysOnOurSideOfTheCallback) {
    std::string reported;
    Platform::UiThread::SetExceptionHandler([&](std::exception_ptr error) {
        try {
            // An exception_ptr can't be inspected directly; rethrowing it is the way to reach its
            // message.
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported = e.what();
        }
    });
    auto handler = MakeHandler<ICoreWebView2CapturePreviewCompletedHandler>(
        [](HRESULT) -> HRESULT { throw std::runtime_error("boom"); });
    EXPECT_EQ(handler->Invoke(S_OK), E_FAIL);
    EXPECT_EQ(reported, "boom");
    // The handler refers to the local `reported`, so it must not stay installed after this test.
    Platform::UiThread::SetExceptionHandler(nullptr);
}

TEST(Handler, AnswersItsOwnInterfaceAndNoOther) {
    auto handler =
        MakeHandler<ICoreWebView2CapturePreviewCompletedHandler>([](HRESULT) { return S_OK; });
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(handler->QueryInterface(IidOf<ICoreWebView2CapturePreviewCompletedHandler>,
                                      reinterpret_cast<void**>(unknown.Put())),
              S_OK);
    EXPECT_EQ(handler->QueryInterface(IidOf<IUnknown>, reinterpret_cast<void**>(unknown.Put())),
              S_OK);
    EXPECT_EQ(
        handler->QueryInterface(IidOf<ICoreWebView2>, reinterpret_cast<void**>(unknown.Put())),
        E_NOINTERFACE);
    // The two successful queries had filled the pointer. A failed one must leave it null, as COM
    // demands, or the caller would release an interface it was never given.
    EXPECT_FALSE(unknown);
}

} // namespace
