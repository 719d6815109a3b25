/*
 * Turns the text of a session script into steps, one for each command line, or into a single error
 * naming the line that failed. The text is cut into lines, and a LineParser takes words off the
 * front of each one and fills in a step. Tables of names translate between words and the engine's
 * numeric values, in both directions: the parser looks words up, and the exported name functions
 * give the log its names.
 */
#include "engine/fake/SessionScript.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace Vantrel::Engine::Fake {

namespace {

// Index = the engine's value.
constexpr std::array<const char*, 17> contextNames{
    "All",      "Document",       "Stylesheet",  "Image",
    "Media",    "Font",           "Script",      "XmlHttpRequest",
    "Fetch",    "TextTrack",      "EventSource", "Websocket",
    "Manifest", "SignedExchange", "Ping",        "CspViolationReport",
    "Other"};
constexpr std::array<const char*, 7> permissionNames{
    "UnknownPermission", "Microphone",   "Camera",       "Geolocation",
    "Notifications",     "OtherSensors", "ClipboardRead"};
constexpr std::array<const char*, 3> stateNames{"Default", "Allow", "Deny"};
// The position is the engine's value here too: the parser casts the index of the word it found to
// the key event kind, so the order must not change.
constexpr std::array<const char*, 4> keyKindNames{"down", "up", "system-down", "system-up"};

// A value outside the table is written as its number, so 17 as a resource context gives "17" and 1
// gives "Document".
template <std::size_t Count>
std::string NameAt(const std::array<const char*, Count>& names, std::int32_t value) {
    if (value >= 0 && static_cast<std::size_t>(value) < Count) {
        return names[static_cast<std::size_t>(value)];
    }
    return std::to_string(value);
}

// Ignores case for ASCII letters only and does not depend on the locale. Both ends are passed to
// std::equal, so words of different length are unequal.
bool SameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

// A name of the table, or the engine's number itself.
template <std::size_t Count>
std::optional<std::int32_t> ValueNamed(const std::array<const char*, Count>& names,
                                       std::string_view word) {
    // Names are tried before numbers: "image" and "3" both give 3 in the context table. A number
    // beyond the table is accepted, so "99" gives 99, and NameAt writes it back as "99".
    for (std::size_t i = 0; i < Count; ++i) {
        if (SameLetters(word, names[i])) {
            return static_cast<std::int32_t>(i);
        }
    }
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
    // The whole word has to be the number: "3x" stops before the end and is refused, as are "-1"
    // and a number too large for 32 bits.
    if (error == std::errc{} && end == word.data() + word.size() && number >= 0) {
        return number;
    }
    return std::nullopt;
}

// Reads a whole word as a non-negative int. An empty word, a sign in front, trailing characters or
// an overflow gives nullopt. Parse also uses it for the status of complete-navigation.
std::optional<int> Milliseconds(std::string_view word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Splits off the first blank-separated word; `rest` keeps what follows the
// single blank after it, unchanged.
std::string_view TakeWord(std::string_view& rest) {
    // Without a blank the whole of `rest` is the word and nothing remains. Two blanks in a row
    // make an empty word: "a  b" gives "a", then "", then "b".
    const std::size_t blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
    return word;
}

// Parses one line. `command` and `rest` are views into the script's text, which must outlive the
// parser; the step keeps its own strings. The helpers take arguments off the front of `rest` and
// return false once `error` is set, so they can be chained with && and the first failure's message
// is the one kept.
struct LineParser {
    std::string_view command;
    std::string_view rest;
    Step step;
    std::string error;

    // Returns false so that a caller can report and leave with `return Fail(...)`.
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
    // Ends a command that takes no further arguments. One trailing blank is tolerated, because
    // TakeWord has consumed it with the last word; a second one is reported as unexpected text.
    bool NoMore() {
        return rest.empty() ||
               Fail("unexpected text after " + std::string(command) + ": " + std::string(rest));
    }
    bool Word(std::string& target, const char* what) {
        const std::string_view word = TakeWord(rest);
        if (word.empty()) {
            return Fail(std::string(command) + " needs " + what);
        }
        target = word;
        return true;
    }
    // Takes the remaining text with its blanks, so it can only serve a command's last argument.
    bool RestOfLine(std::string& target, const char* what) {
        if (rest.empty()) {
            return Fail(std::string(command) + " needs " + what);
        }
        target = rest;
        rest = {};
        return true;
    }
    bool Duration(int& target) {
        const std::string_view word = TakeWord(rest);
        const auto value = Milliseconds(word);
        if (!value) {
            return Fail(std::string(command) + " needs a number of milliseconds, not \"" +
                        std::string(word) + "\"");
        }
        target = *value;
        return NoMore();
    }

    // Fills `step` from `command` and `rest`, or returns false with `error` set. Command words
    // must match exactly, including case.
    bool Parse() {
        if (command == "timeout") {
            step.kind = StepKind::Timeout;
            return Duration(step.milliseconds);
        }
        if (command == "sleep") {
            step.kind = StepKind::Sleep;
            return Duration(step.milliseconds);
        }
        if (command == "wait-navigate") {
            step.kind = StepKind::WaitNavigate;
            return NoMore();
        }
        if (command == "request") {
            step.kind = StepKind::Request;
            if (!Word(step.uri, "an address")) {
                return false;
            }
            // Arguments are positional, so a range can be given only after a context. What is left
            // out keeps the value a new Step has.
            if (!rest.empty()) {
                const std::string_view word = TakeWord(rest);
                const auto context = ValueNamed(contextNames, word);
                if (!context) {
                    return Fail("unknown resource context \"" + std::string(word) + "\"");
                }
                step.context = static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(*context);
            }
            if (!rest.empty()) {
                step.text = std::string(TakeWord(rest));
            }
            return NoMore();
        }
        if (command == "complete-navigation") {
            step.kind = StepKind::CompleteNavigation;
            const std::string_view success = TakeWord(rest);
            if (success != "1" && success != "0") {
                return Fail("complete-navigation needs 1 or 0, not \"" + std::string(success) +
                            "\"");
            }
            step.success = success == "1";
            if (!rest.empty()) {
                const std::string_view word = TakeWord(rest);
                const auto status = Milliseconds(word);
                if (!status) {
                    return Fail("complete-navigation: \"" + std::string(word) +
                                "\" is no error status");
                }
                step.status = *status;
            }
            return NoMore();
        }
        if (command == "post") {
            step.kind = StepKind::Post;
            // The source is a single word, but the JSON takes the rest of the line because it may
            // contain blanks.
            if (!Word(step.uri, "a document source") || !RestOfLine(step.text, "a message")) {
                return false;
            }
            // The page-side object posts what JSON.stringify made of a value.
            if (!nlohmann::json::accept(step.text)) {
                return Fail("the message of post is not JSON: " + step.text);
            }
            return true;
        }
        if (command == "title") {
            step.kind = StepKind::Title;
            // An empty title is allowed, so RestOfLine, which refuses empty text, is not used.
            step.text = rest;
            return true;
        }
        if (command == "new-window") {
            step.kind = StepKind::NewWindow;
            return Word(step.uri, "an address") && NoMore();
        }
        if (command == "go") {
            step.kind = StepKind::Go;
            return Word(step.uri, "an address") && NoMore();
        }
        if (command == "permission") {
            step.kind = StepKind::Permission;
            std::string kind;
            if (!Word(step.uri, "an address") || !Word(kind, "a permission kind")) {
                return false;
            }
            const auto value = ValueNamed(permissionNames, kind);
            if (!value) {
                return Fail("unknown permission kind \"" + kind + "\"");
            }
            step.permission = static_cast<COREWEBVIEW2_PERMISSION_KIND>(*value);
            return NoMore();
        }
        if (command == "wait-script") {
            step.kind = StepKind::WaitScript;
            return RestOfLine(step.text, "a text to look for");
        }
        if (command == "wait-answer") {
            step.kind = StepKind::WaitAnswer;
            return Word(step.text, "a uuid") && NoMore();
        }
        if (command == "key") {
            step.kind = StepKind::Key;
            const std::string_view kind = TakeWord(rest);
            // Unlike the context and permission names, these words must be in lower case, and a
            // number is not accepted.
            const auto found = std::find(keyKindNames.begin(), keyKindNames.end(), kind);
            if (found == keyKindNames.end()) {
                return Fail("key needs down, up, system-down or system-up, not \"" +
                            std::string(kind) + "\"");
            }
            step.keyKind = static_cast<COREWEBVIEW2_KEY_EVENT_KIND>(found - keyKindNames.begin());
            const std::string_view code = TakeWord(rest);
            // from_chars does not accept a "0x" prefix, so it is cut off and the base chosen by
            // it: "0x53" and "83" both give 83.
            const bool hexadecimal = code.starts_with("0x") || code.starts_with("0X");
            const std::string_view digits = hexadecimal ? code.substr(2) : code;
            const auto [end, failure] =
                std::from_chars(digits.data(), digits.data() + digits.size(), step.virtualKey,
                                hexadecimal ? 16 : 10);
            // A bare "0x" leaves no digits and is refused. The key has to lie between 1 and 255.
            if (digits.empty() || failure != std::errc{} || end != digits.data() + digits.size() ||
                step.virtualKey == 0 || step.virtualKey > 255) {
                return Fail("key: \"" + std::string(code) + "\" is no virtual key");
            }
            return NoMore();
        }
        return Fail("unknown command \"" + std::string(command) + "\"");
    }
};

} // namespace

// Reads the text line by line and stops at the first line that fails. An empty text gives a script
// with no steps and no error.
SessionScript ParseSessionScript(std::string_view text) {
    SessionScript script;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A last line without a newline is still read: `end` is then npos, which takes all that
        // remains, and the text becomes empty.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so the numbers match those an editor
        // shows, starting at 1.
        ++number;
        // Accepts scripts with Windows line endings; a '\r' left in place would become part of the
        // last argument.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // A comment needs its '#' in the first column. A line holding only blanks is not empty and
        // fails as an unknown command.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        LineParser parser;
        parser.rest = line;
        // `rest` must hold the line first, since TakeWord cuts the command off its front.
        parser.command = TakeWord(parser.rest);
        parser.step.line = number;
        if (!parser.Parse()) {
            // The steps parsed so far are dropped, so a script with a mistake anywhere is not
            // played in part.
            script.steps.clear();
            script.error = ScriptError{number, parser.error};
            return script;
        }
        script.steps.push_back(std::move(parser.step));
    }
    return script;
}

std::string ResourceContextName(COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    return NameAt(contextNames, context);
}
std::string PermissionKindName(COREWEBVIEW2_PERMISSION_KIND kind) {
    return NameAt(permissionNames, kind);
}
std::string PermissionStateName(COREWEBVIEW2_PERMISSION_STATE state) {
    return NameAt(stateNames, state);
}
std::string KeyEventKindName(COREWEBVIEW2_KEY_EVENT_KIND kind) {
    return NameAt(keyKindNames, kind);
}

} // namespace Vantrel::Engine::Fake
