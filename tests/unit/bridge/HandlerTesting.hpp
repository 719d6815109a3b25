#pragma once

#include "BridgeTestHost.hpp"
#include "TemporaryFolder.hpp"
#include "bridge/BrowserExternalModule.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// Calling page functions the way the page does and reading their answers,
// and the files the file functions work on.
namespace Vantrel::Bridge::Testing {

// A module whose answers are recorded; every call is a page's call through
// the dispatcher, so argument errors are answered as the page sees them.
class HandlerTest : public ::testing::Test {
  protected:
    // The module made again, as a runtime that started with `settings`
    // makes it: services and state start afresh.
    void Restart(TBridgeSettings settings) {
        made.emplace(TBridgeContext(host, startup.window, std::move(settings)));
    }

    // The one answer of the call; a failed expectation when there is none.
    Answer Call(std::int32_t id, const nlohmann::json& data = nlohmann::json::object()) {
        const Answer answer = Testing::Call(module, host, id, data);
        EXPECT_TRUE(answer.Answered) << CallMessage(id, "u", data);
        return answer;
    }

    RecordingHost host;
    TestStartup startup;
    Archive::TMemIniFile& ini = startup.ini;
    std::optional<TBrowserExternalModule> made{std::in_place, startup.ContextOver(host)};
    // Stays the module when it is made again.
    TBrowserExternalModule& module = *made;
};

using Vantrel::Testing::TemporaryFolder;

// Handler calls whose relative paths are taken below a fresh folder standing
// in for the executable's.
class AppFolderTest : public HandlerTest {
  protected:
    AppFolderTest() { Restart({.ProjectINI = ini, .AppDirPath = app.FolderText()}); }
    std::filesystem::path InApp(const char* relative) const { return app.Path() / relative; }
    TemporaryFolder app;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace Vantrel::Bridge::Testing
