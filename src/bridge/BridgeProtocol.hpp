#pragma once

#include "bridge/CallAnswer.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// The texts the runtime sends to the page: answers to calls, the results
// inside them, and the event scripts.
namespace Vantrel::Bridge {

// {"uuid": "...", "success": true, "result": <result>}. The uuid is written
// as a JSON string literal, so the answer stays valid JSON whatever the page
// sent as its uuid; `result` must already be a complete JSON value.
std::string FormatAnswer(std::string_view uuid, bool success, std::string_view result);

// A call's result as JSON text: texts as JSON string literals (escaped as
// StringToJsonString escapes them), arrays without blanks, objects with a
// blank after each colon and comma.
std::string AnswerResultText(const TAnswerResult& result);

namespace EventScript {

std::string CloseQuery();
std::string MainMenuItemClick(std::int32_t itemId);
std::string TrayMenuItemClick(std::int32_t itemId);
std::string TrayIconClick();
std::string NotificationClick(std::string_view name);

} // namespace EventScript

} // namespace Vantrel::Bridge
