#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The texts the runtime sends to the page: answers to calls, the result
// forms inside them, and the event scripts.
namespace Vantrel::Bridge {

// {"uuid": "...", "success": true, "result": <result>}. The uuid is written
// as a JSON string literal, so the answer stays valid JSON whatever the page
// sent as its uuid; `result` must already be a complete JSON value.
std::string FormatAnswer(std::string_view uuid, bool success, std::string_view result);

namespace Result {

std::string Literal(bool value);
// A text as a JSON string literal.
std::string Escaped(std::string_view text);
// A text shown to the page as it stands. It is escaped too: a caption or an
// error message holding a quote or a backslash must not break the answer.
std::string Quoted(std::string_view text);
// A constant of ours, known to need no escaping ("Missing filePath").
std::string Fixed(std::string_view constant);
// [e1,e2,...] of escaped strings, no blanks.
std::string Array(const std::vector<std::string>& texts);

} // namespace Result

namespace EventScript {

std::string CloseQuery();
std::string MainMenuItemClick(std::int32_t itemId);
std::string TrayMenuItemClick(std::int32_t itemId);
std::string TrayIconClick();
std::string NotificationClick(std::string_view name);

} // namespace EventScript

} // namespace Vantrel::Bridge
