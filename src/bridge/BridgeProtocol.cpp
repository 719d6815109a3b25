/*
 * Builds the texts sent to the page. A handler's result becomes JSON through AnswerResultText, and
 * FormatAnswer then places that text unchanged inside the answer, so the conversion has to come
 * first. The EventScript functions build calls to the page's event handlers instead, and escape
 * the one text they take from outside.
 */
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

std::string AnswerResultText(const TAnswerResult& result) {
    switch (result.type()) {
    case TAnswerResult::value_t::string:
        return TStrUtils::StringToJsonString(result.get_ref<const std::string&>());
    case TAnswerResult::value_t::array: {
        std::string text = "[";
        for (const TAnswerResult& element : result) {
            // A length above 1 means something already follows the opening bracket, so a separator
            // is due; an empty array stays "[]".
            if (text.size() > 1) {
                text += ",";
            }
            text += AnswerResultText(element);
        }
        return text + "]";
    }
    case TAnswerResult::value_t::object: {
        std::string text = "{";
        for (const auto& [name, value] : result.items()) {
            if (text.size() > 1) {
                text += ", ";
            }
            // Nested values recurse, so texts at every depth get the same escaping. One member
            // gives {"os": "linux"}.
            text += TStrUtils::StringToJsonString(name) + ": " + AnswerResultText(value);
        }
        return text + "}";
    }
    default:
        // Numbers, literals and null hold no text to escape.
        return result.dump();
    }
}

namespace EventScript {

std::string CloseQuery() {
    return "vtl.events.onCloseQuery();";
}

std::string MainMenuItemClick(std::int32_t itemId) {
    // The id is sent in quotes, so the page's handler receives text: item 7 arrives as "7". Digits
    // and a minus sign need no escaping.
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
