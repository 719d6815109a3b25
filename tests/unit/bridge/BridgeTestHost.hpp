#pragma once

#include "../RecordingWindow.hpp"
#include "archive/MemIniFile.hpp"
#include "bridge/BridgeHost.hpp"
#include "bridge/BrowserExternalModule.hpp"

#include <nlohmann/json.hpp>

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

// One page call through the whole dispatcher, and its answer.
struct TAnswer {
    bool Success = false;
    nlohmann::json Result;
    bool operator==(const TAnswer&) const = default;
};

inline void PrintTo(const TAnswer& answer, std::ostream* out) {
    *out << (answer.Success ? "success " : "failure ") << answer.Result.dump();
}

// Calls function `id` with `data` from the app's own page; a call that is
// not answered gives a failure whose result is the text "unanswered".
inline TAnswer Call(TBrowserExternalModule& module, RecordingHost& host, int id,
                    const nlohmann::json& data) {
    const std::size_t before = host.answers.size();
    const nlohmann::json message{{"id", id}, {"uuid", "u"}, {"data", data}};
    module.DispatchWebMessage(message.dump(), "file:///index.html");
    if (host.answers.size() != before + 1) {
        return {false, "unanswered"};
    }
    const nlohmann::json answer = nlohmann::json::parse(host.answers.back());
    return {answer["success"].get<bool>(), answer["result"]};
}

inline TAnswer Success(nlohmann::json result) {
    return {true, std::move(result)};
}
inline TAnswer Failure(nlohmann::json result) {
    return {false, std::move(result)};
}

} // namespace Vantrel::Bridge::Testing
