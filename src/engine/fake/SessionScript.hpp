#pragma once

#include "engine/WebView2.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The script of an end-to-end session of the fake engine: one command a
// line, words separated by blanks, the last argument of post, title and
// wait-script running to the end of the line. Blank lines and lines starting
// with "#" are skipped. Session.hpp describes the commands.
namespace Vantrel::Engine::Fake {

enum class StepKind {
    Timeout,            // timeout MS
    WaitNavigate,       // wait-navigate
    Request,            // request URI [CONTEXT [RANGE]]
    CompleteNavigation, // complete-navigation 1|0 [STATUS]
    Post,               // post SOURCE JSON
    Title,              // title TEXT
    NewWindow,          // new-window URI
    Go,                 // go URI: the page goes there itself
    Permission,         // permission URI KIND
    WaitScript,         // wait-script TEXT
    WaitAnswer,         // wait-answer UUID
    Key,                // key down|up|system-down|system-up VIRTUALKEY
    Sleep,              // sleep MS
};

struct Step {
    StepKind kind = StepKind::Sleep;
    int line = 0;
    // The address of request, new-window, go and permission; the document
    // source of post.
    std::string uri;
    // The message of post, the title, the text wait-script looks for, the
    // uuid wait-answer waits for, the Range header of request.
    std::string text;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
    COREWEBVIEW2_PERMISSION_KIND permission = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
    COREWEBVIEW2_KEY_EVENT_KIND keyKind = COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN;
    // The virtual key of key, decimal or 0x hexadecimal.
    unsigned virtualKey = 0;
    bool success = true;
    COREWEBVIEW2_WEB_ERROR_STATUS status = 0;
    int milliseconds = 0;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// The steps of a whole script, or the first error in it.
struct SessionScript {
    std::vector<Step> steps;
    std::optional<ScriptError> error;
};

SessionScript ParseSessionScript(std::string_view text);

// The names scripts and session logs use for the engine's values.
std::string ResourceContextName(COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);
std::string PermissionKindName(COREWEBVIEW2_PERMISSION_KIND kind);
std::string PermissionStateName(COREWEBVIEW2_PERMISSION_STATE state);
std::string KeyEventKindName(COREWEBVIEW2_KEY_EVENT_KIND kind);

} // namespace Vantrel::Engine::Fake
