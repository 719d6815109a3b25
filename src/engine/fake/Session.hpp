#pragma once

// The end-to-end mode of the fake engine as a loader library. When a real
// program creates a browser and VTL_FAKE_ENGINE_SCRIPT names a script file,
// the engine plays that script as the page and the user would, once the web
// view exists, and appends a record of everything to the file named by
// VTL_FAKE_ENGINE_LOG (one JSON object a line, flushed line by line).
//
// Commands (SessionScript.hpp has the syntax), each run after the one before
// has finished; events are raised on the UI thread, as the real engine does:
//   timeout MS              later waits give up after MS (default 10000)
//   wait-navigate           waits for the program's next Navigate or Reload
//                           (also one made before), then raises
//                           NavigationStarting (for a Reload, of the address
//                           last navigated to)
//   request URI [CONTEXT [RANGE]]
//                           raises WebResourceRequested for a GET of URI
//                           (context by name, default Document; RANGE the
//                           request's Range header) when a filter matches,
//                           and records the response set
//   complete-navigation 1|0 [STATUS]
//                           completes the navigation: on 1 SourceChanged,
//                           ContentLoading, HistoryChanged, then
//                           NavigationCompleted; on 0 only the last, failed
//   post SOURCE JSON        raises WebMessageReceived from document SOURCE
//   title TEXT              raises DocumentTitleChanged
//   new-window URI          raises NewWindowRequested
//   permission URI KIND     raises PermissionRequested (Notifications...)
//   wait-script TEXT        waits for an ExecuteScript whose script contains
//                           TEXT and that no earlier wait-script took
//   wait-answer UUID        waits for the program's answer to the call with
//                           that uuid (also one posted before)
//   key down|up|system-down|system-up VIRTUALKEY
//                           raises the controller's AcceleratorKeyPressed
//                           for the key (decimal or 0x hexadecimal), as when
//                           the browser has the focus
//   sleep MS
//
// Log records, keys in this order:
//   {"kind":"start","script":PATH,"arguments":TEXT}
//       arguments: WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS as the loader found
//       it, when set
//   {"kind":"call","method":"ICoreWebView2::Navigate","argument":TEXT}
//       every call of the program on the engine except property reads
//       (get_..., TryGet...), with its main argument
//   one record a command, written when it is done (after the calls the
//   program made while handling its event):
//   {"kind":"timeout","ms":N}    {"kind":"sleep","ms":N}
//   {"kind":"navigate","uri":U,"cancelled":false}
//   {"kind":"request","uri":U,"context":"Document","matched":true,
//    "response":{"status":200,"reason":"OK","headers":H,"content":BASE64}}
//       "response" is null when none was set; "refused":true is added
//       for a fetch of a file: address, which the engine refuses unasked
//   {"kind":"complete-navigation","uri":U,"success":true,"status":0}
//   {"kind":"post","source":S,"message":JSON,"answers":[TEXT...]}
//       answers: the PostWebMessageAsJson texts posted while it was handled,
//       including the dispatch the program posted from its event (a call
//       that opens a dialog answers later: see wait-answer)
//   {"kind":"title","title":T}
//   {"kind":"new-window","uri":U,"handled":true}
//   {"kind":"permission","uri":U,"permission":"Notifications","state":"Allow"}
//   {"kind":"wait-script","match":TEXT,"script":SCRIPT}
//   {"kind":"wait-answer","uuid":U,"answer":TEXT}
//   {"kind":"key","event":"down","key":83,"handled":true}
//   {"kind":"end"}                       the script has been played
//   {"kind":"error","line":N,"message":M} and the session stops
namespace Vantrel::Engine::Fake {

// Starts a session when the environment asks for one and none is playing.
void StartSessionFromEnvironment();

} // namespace Vantrel::Engine::Fake
