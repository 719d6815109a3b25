#include "bridge/BridgeProtocol.hpp"

#include "shared/StrUtils.hpp"
#include "shared/Unicode.hpp"

namespace Vantrel::Bridge {

using Shared::TStrUtils;

std::string FormatAnswer(std::string_view uuid, bool success, std::string_view result) {
    std::string answer = "{\"uuid\": ";
    answer += TStrUtils::StringToJsonString(uuid);
    answer += ", \"success\": ";
    answer += success ? "true" : "false";
    answer += ", \"result\": ";
    answer += result;
    answer += "}";
    return answer;
}

namespace Result {

std::string Literal(bool value) {
    return value ? "true" : "false";
}

std::string Escaped(std::string_view text) {
    return TStrUtils::StringToJsonString(text);
}

std::string Quoted(std::string_view text) {
    return TStrUtils::StringToJsonString(text);
}

std::string Fixed(std::string_view constant) {
    return "\"" + std::string(constant) + "\"";
}

std::string Array(const std::vector<std::string>& texts) {
    std::string array = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            array += ",";
        }
        array += TStrUtils::StringToJsonString(texts[i]);
    }
    return array + "]";
}

} // namespace Result

namespace EventScript {

std::string CloseQuery() {
    return "vtl.events.onCloseQuery();";
}

std::string MainMenuItemClick(std::int32_t itemId) {
    return "vtl.events.onMainMenuItemClick(\"" + std::to_string(itemId) + "\");";
}

std::string TrayMenuItemClick(std::int32_t itemId) {
    return "vtl.events.onTrayMenuItemClick(\"" + std::to_string(itemId) + "\");";
}

std::string TrayIconClick() {
    return "vtl.events.onTrayIconClick();";
}

std::string NotificationClick(std::string_view name) {
    // A JSON string literal is a valid script string literal too.
    return "vtl.events.onNotificationClick(" + TStrUtils::StringToJsonString(name) + ");";
}

} // namespace EventScript

} // namespace Vantrel::Bridge
