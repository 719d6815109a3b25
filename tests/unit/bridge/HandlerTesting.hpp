#pragma once

#include "BridgeTestHost.hpp"
#include "bridge/BrowserExternalModule.hpp"
#include "platform/Utf8Path.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

// Calling page functions the way the page does and reading their answers,
// and the files the file functions work on.
namespace Vantrel::Bridge::Testing {

struct Answer {
    bool success = false;
    nlohmann::json result;
};

// A module whose answers are recorded; every call is a page's call through
// the dispatcher, so argument errors are answered as the page sees them.
class HandlerTest : public ::testing::Test {
  protected:
    // The module made again, as a runtime that started with `settings`
    // makes it: services and state start afresh.
    void Restart(TBridgeSettings settings) {
        made.emplace(TBridgeContext(host, startup.window, std::move(settings)));
    }

    // The one answer of the call; a failed expectation when there is not
    // exactly one or it is not valid JSON.
    Answer Call(std::int32_t id, const nlohmann::json& data = nlohmann::json::object()) {
        const std::size_t before = host.answers.size();
        const nlohmann::json message{{"id", id}, {"uuid", "u"}, {"data", data}};
        module.DispatchWebMessage(message.dump(), "file:///index.html");
        EXPECT_EQ(host.answers.size(), before + 1) << message.dump();
        if (host.answers.size() != before + 1) {
            return {};
        }
        const nlohmann::json answer = nlohmann::json::parse(host.answers.back(), nullptr, false);
        EXPECT_FALSE(answer.is_discarded()) << host.answers.back();
        if (answer.is_discarded()) {
            return {};
        }
        return {answer["success"].get<bool>(), answer["result"]};
    }

    RecordingHost host;
    TestStartup startup;
    Archive::TMemIniFile& ini = startup.ini;
    std::optional<TBrowserExternalModule> made{std::in_place, startup.ContextOver(host)};
    // Stays the module when it is made again.
    TBrowserExternalModule& module = *made;
};

// A fresh folder for one test, removed with the object.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("vtl-bridge-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }
    // UTF-8, with the trailing delimiter, as the runtime keeps AppDirPath.
    std::string FolderText() const { return Platform::Utf8FromPath(path_ / ""); }

  private:
    std::filesystem::path path_;
};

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
