/*
 * Builds the scripts that carry messages between a page and the runtime, and reads what the page
 * sends. The object script gives the page window.chrome.webview; the bridge script hears its
 * events and passes them to WebKit's message handler in the form ReadBridgeMessage takes. The
 * other way, DispatchMessagesScript calls the function that the object script defines under the
 * dispatcher name. The pieces meet through SharedNames, so one set of names must fill both scripts
 * and the dispatch call.
 */
#include "engine/webkitgtk/PageScripts.hpp"

#include "engine/webkitgtk/SchemeAddress.hpp"
#include "platform/gtk/GtkHandles.hpp"

#include <nlohmann/json.hpp>

namespace Vantrel::Engine::WebKitGtk::PageScripts {

namespace {

// A JavaScript string literal (JSON's is one), ASCII only so that no line
// separator can end it early.
std::string StringLiteral(std::string_view text) {
    // Bytes that are not valid UTF-8 become replacement characters instead of raising an
    // exception.
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// The search goes on behind the inserted value, so a value that contains the marker is not
// replaced again. The marker must not be empty.
void ReplaceAll(std::string& text, std::string_view marker, std::string_view value) {
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
}

// Posts gather in waiting and leave as one JSON array of JSON texts. Of 150 posts in one task, 64
// leave at the 64th, 64 at the 128th and the last 22 in a microtask; the other microtasks find
// nothing and return. window.open first sends what waits, so earlier posts go ahead of the
// opening. Dispatching is synchronous: the bridge reads the opening attribute before the next line
// removes it.
constexpr std::string_view ObjectScriptTemplate = R"JS((function () {
    'use strict';
    const target = new EventTarget();
    const later = queueMicrotask;
    // The posts of one task leave together when it ends, in order: each on
    // its own would cost the page a crossing into the bridge's world and a
    // message to the UI process. A long burst leaves in parts, so that the
    // runtime starts on it while the page still posts.
    const waiting = [];
    const partSize = 64;
    function sendWaiting() {
        if (waiting.length === 0) {
            return;
        }
        const texts = JSON.stringify(waiting);
        waiting.length = 0;
        // A string crosses into the other world as the event's detail; an
        // attribute would cost the document a mutation on every post.
        const root = document.documentElement;
        if (root) {
            root.dispatchEvent(new CustomEvent(EVENT_NAME, { detail: texts }));
        }
    }
    const webview = Object.freeze({
        postMessage(message) {
            const text = JSON.stringify(message === undefined ? null : message);
            if (typeof text !== 'string') {
                return;
            }
            if (waiting.length === 0) {
                later(sendWaiting);
            }
            waiting.push(text);
            if (waiting.length === partSize) {
                sendWaiting();
            }
        },
        addEventListener(type, listener, options) {
            target.addEventListener(type, listener, options);
        },
        removeEventListener(type, listener, options) {
            target.removeEventListener(type, listener, options);
        },
    });
    if (typeof window.chrome !== 'object' || window.chrome === null) {
        window.chrome = {};
    }
    window.chrome.webview = webview;
    // A new window at one of the app's addresses is this document's to ask
    // for: it goes to the runtime through the bridge, which so knows who
    // asked, and opens no window here. A frame's window.open is its own,
    // not this one, and is judged without this word.
    const open = window.open;
    window.open = function (url) {
        let address = null;
        try {
            address = new URL(url === undefined ? '' : String(url), document.baseURI);
        } catch (error) {
            return open.apply(window, arguments);
        }
        if (address.protocol !== APP_SCHEME && address.protocol !== 'file:') {
            return open.apply(window, arguments);
        }
        sendWaiting();
        const root = document.documentElement;
        if (root) {
            root.setAttribute(OPENING_ATTRIBUTE_NAME, address.href);
            root.dispatchEvent(new Event(EVENT_NAME));
            root.removeAttribute(OPENING_ATTRIBUTE_NAME);
        }
        return null;
    };
    // Each answer is a message event of its own; one that cannot be raised
    // is reported, and those after it still are. The runtime sends the
    // values themselves, or their JSON texts where a literal would not give
    // the value JSON.parse gives.
    const parse = JSON.parse;
    function report(error) {
        if (typeof reportError === 'function') {
            reportError(error);
        }
    }
    Object.defineProperty(window, DISPATCHER_NAME, {
        value: function (values, asTexts) {
            for (let i = 0; i < values.length; i++) {
                try {
                    const data = asTexts === true ? parse(values[i]) : values[i];
                    target.dispatchEvent(new MessageEvent('message', { data: data }));
                } catch (error) {
                    report(error);
                }
            }
        },
    });
})();
)JS";

// Listens in the capture phase because the object script's events do not bubble: raised on the
// root element, they reach a listener on the document only on the way down. An event with a string
// detail carries posts; for one without, the opening attribute is read. The source is the
// document's URL as seen here, not something the event says.
constexpr std::string_view BridgeScriptTemplate = R"JS((function () {
    'use strict';
    const handler = window.webkit.messageHandlers[HANDLER_NAME];
    document.addEventListener(EVENT_NAME, function (event) {
        const texts = event.detail;
        if (typeof texts === 'string') {
            handler.postMessage(JSON.stringify({ source: document.URL, messages: texts }));
            return;
        }
        const opening = event.target.getAttribute(OPENING_ATTRIBUTE_NAME);
        if (typeof opening === 'string') {
            handler.postMessage(JSON.stringify({ source: document.URL, opening: opening }));
        }
    }, true);
})();
)JS";

} // namespace

// A UUID's 36 characters lose their 4 hyphens, so a name has 3 + 32 = 35 characters. The letters
// in front matter: DispatchMessagesScript writes the name as a bare identifier, which may not
// start with a digit or hold a hyphen.
std::string MakeSecretName() {
    const Platform::Gtk::GlibString uuid(g_uuid_string_random());
    std::string name = "vtl";
    for (const char* c = uuid.get(); *c != 0; ++c) {
        if (*c != '-') {
            name.push_back(*c);
        }
    }
    return name;
}

SharedNames MakeSharedNames() {
    return {MakeSecretName(), MakeSecretName(), MakeSecretName(), "data-" + MakeSecretName()};
}

namespace {
// Markers become whole quoted literals, so the templates write them without quotes. A marker that
// a template lacks is passed over, which lets one function fill both.
std::string FillNames(std::string_view scriptTemplate, const SharedNames& names) {
    std::string script(scriptTemplate);
    ReplaceAll(script, "HANDLER_NAME", StringLiteral(names.handler));
    ReplaceAll(script, "DISPATCHER_NAME", StringLiteral(names.dispatcher));
    ReplaceAll(script, "EVENT_NAME", StringLiteral(names.event));
    ReplaceAll(script, "OPENING_ATTRIBUTE_NAME", StringLiteral(names.attribute + "-opening"));
    ReplaceAll(script, "APP_SCHEME", StringLiteral(std::string(SchemeAddress::Scheme) + ":"));
    return script;
}
} // namespace

std::string WebViewObjectScript(const SharedNames& names) {
    return FillNames(ObjectScriptTemplate, names);
}

std::string BridgeScript(const SharedNames& names) {
    return FillNames(BridgeScriptTemplate, names);
}

namespace {

// Whether the JSON text, written as a script literal, gives the value that
// JSON.parse gives: a "__proto__" member of an object literal sets the
// object's prototype instead, and the script parser nests far less deeply
// than JSON.parse.
bool ReadsAsLiteral(std::string_view json) {
    constexpr int DeepestLiteral = 64;
    // Looks in string contents too: a text that merely mentions the word just takes the slower way
    // through JSON.parse.
    if (json.find("__proto__") != std::string_view::npos) {
        return false;
    }
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // Steps over the escaped character, so in "a\"[" the inner quote does not end the
            // string and the bracket is not counted.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // 64 levels pass and the 65th fails; siblings do not add up, so [[],[]] counts 2.
            if (++depth > DeepestLiteral) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace

std::string DispatchMessagesScript(std::string_view dispatcherName,
                                   std::span<const std::string> jsons) {
    // A plain call of the global name: wrapped in a function, or reached as
    // window[...], the page takes several times longer to run the script.
    // WebKit reports a failed evaluation to the page's error handlers: the
    // typeof test keeps a page without the object from seeing an error that
    // names the dispatcher.
    const std::string name(dispatcherName);
    // JSON is a part of the script language: the values as literals spare
    // the page a JSON.parse of each.
    bool asLiterals = true;
    std::size_t size = 0;
    for (const std::string& json : jsons) {
        // One unsuitable text sends the whole batch as texts, since the dispatcher takes a single
        // flag for all values.
        asLiterals = asLiterals && ReadsAsLiteral(json);
        size += json.size() + 1;
    }
    std::string script = "typeof " + name + " === 'function' && " + name + "([";
    script.reserve(script.size() + size + 16);
    for (std::size_t i = 0; i < jsons.size(); ++i) {
        if (i != 0) {
            script.push_back(',');
        }
        script += asLiterals ? jsons[i] : StringLiteral(jsons[i]);
    }
    // With the name vtlx, the messages 1 and {"a":2} end as vtlx([1,{"a":2}]); when sent as
    // literals and as vtlx(["1","{\"a\":2}"], true); when sent as texts.
    script += asLiterals ? "]);" : "], true);";
    return script;
}

// Takes one of two shapes, a source with an opening or a source with messages; both together,
// neither, or a wrong type give nullopt. Parsing without exceptions turns malformed text into a
// discarded value, which then fails the object test.
std::optional<BridgeMessage> ReadBridgeMessage(std::string_view text) {
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("source") || !parsed["source"].is_string()) {
        return std::nullopt;
    }
    if (parsed.contains("opening")) {
        if (!parsed["opening"].is_string() || parsed.contains("messages")) {
            return std::nullopt;
        }
        return BridgeMessage{
            parsed["source"].get<std::string>(), {}, parsed["opening"].get<std::string>()};
    }
    if (!parsed.contains("messages") || !parsed["messages"].is_string()) {
        return std::nullopt;
    }
    // Messages are packed twice: the member is a string that holds an array of strings, each the
    // JSON text of one post. Those inner texts are passed on unparsed.
    const nlohmann::json texts =
        nlohmann::json::parse(parsed["messages"].get_ref<const std::string&>(), nullptr, false);
    if (!texts.is_array()) {
        return std::nullopt;
    }
    BridgeMessage message{parsed["source"].get<std::string>(), {}, {}};
    message.jsons.reserve(texts.size());
    for (const nlohmann::json& json : texts) {
        // One entry of another type rejects the whole batch, not just itself.
        if (!json.is_string()) {
            return std::nullopt;
        }
        message.jsons.push_back(json.get<std::string>());
    }
    return message;
}

} // namespace Vantrel::Engine::WebKitGtk::PageScripts
