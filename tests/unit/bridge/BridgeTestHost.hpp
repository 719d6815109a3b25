#pragma once

#include "../RecordingWindow.hpp"
#include "archive/MemIniFile.hpp"
#include "bridge/BridgeHost.hpp"
#include "bridge/BrowserExternalModule.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Bridge::Testing {

// The page's side of the bridge for tests: every answer as the text the
// page would get, every event script, and the zoom.
class RecordingHost : public IBridgeHost {
  public:
    void PostWebMessageAsJson(const std::string& json) override { answers.push_back(json); }
    void ExecuteScript(const std::string& script) override { scripts.push_back(script); }
    double ZoomFactor() override { return zoom; }
    void SetZoomFactor(double factor) override { zoom = factor; }

    nlohmann::json AnswerAt(std::size_t index) const {
        return nlohmann::json::parse(answers.at(index));
    }
    std::vector<std::string> AnsweredUuids() const {
        std::vector<std::string> uuids;
        for (const std::string& answer : answers) {
            uuids.push_back(nlohmann::json::parse(answer)["uuid"]);
        }
        return uuids;
    }

    std::vector<std::string> answers;
    std::vector<std::string> scripts;
    double zoom = 1.0;
};

// What the runtime gives every bridge it makes, for tests that look at
// neither: a main window that only records, and empty project settings.
struct TestStartup {
    TBridgeContext ContextOver(IBridgeHost& host) {
        return TBridgeContext(host, window, {.ProjectINI = ini});
    }
    Vantrel::Testing::RecordingWindow window;
    Archive::TMemIniFile ini;
};

// What the page heard back from one call: its one answer, or none.
struct Answer {
    bool Success = false;
    nlohmann::json Result;
    bool Answered = true;
    bool operator==(const Answer&) const = default;
};

inline void PrintTo(const Answer& answer, std::ostream* out) {
    if (!answer.Answered) {
        *out << "unanswered";
        return;
    }
    *out << (answer.Success ? "success " : "failure ") << answer.Result.dump();
}

inline Answer Success(nlohmann::json result) {
    return {true, std::move(result)};
}
inline Answer Failure(nlohmann::json result) {
    return {false, std::move(result)};
}
inline Answer Unanswered() {
    return {false, nullptr, false};
}

// The message the page object posts for a call of function `id`.
inline std::string CallMessage(std::int32_t id, std::string_view uuid,
                               const nlohmann::json& data = nlohmann::json::object()) {
    return nlohmann::json{{"id", id}, {"uuid", uuid}, {"data", data}}.dump();
}

// Calls function `id` with `data` from the app's own page through the whole
// dispatcher and gives what the page heard back. A call answered more than
// once, or with text that is not JSON, fails the test.
inline Answer Call(TBrowserExternalModule& module, RecordingHost& host, std::int32_t id,
                   const nlohmann::json& data = nlohmann::json::object()) {
    const std::size_t before = host.answers.size();
    const std::string message = CallMessage(id, "u", data);
    module.DispatchWebMessage(message, "file:///index.html");
    if (host.answers.size() == before) {
        return Unanswered();
    }
    EXPECT_EQ(host.answers.size(), before + 1) << "answered more than once: " << message;
    const nlohmann::json answer = nlohmann::json::parse(host.answers.back(), nullptr, false);
    EXPECT_FALSE(answer.is_discarded()) << host.answers.back();
    if (answer.is_discarded()) {
        return Failure("not JSON: " + host.answers.back());
    }
    return {answer["success"].get<bool>(), answer["result"]};
}

} // namespace Vantrel::Bridge::Testing
