/*
 * Creates a small working app in a new or empty folder from templates held as text. The folder's
 * own name becomes the app's name, and an ID is derived from it; both are filled into the page and
 * the settings, while the script and the editor configuration are written as they stand. The
 * templates refer to each other by file name and element id, so a rename has to be made in all of
 * them.
 */
#include "vtlpack/InitCommand.hpp"

#include "platform/Utf8Path.hpp"
#include "shared/Paths.hpp"
#include "vtlpack/StarterTypings.hpp"

#include <cctype>
#include <fstream>
#include <system_error>

namespace Vantrel::Vtlpack {

namespace fs = std::filesystem;

namespace {

// The ids "hello" and "answer" are looked up by StarterScript, and main.js is the name
// InitStarterApp writes that script under.
constexpr std::string_view StarterPage = R"(<!doctype html>
<html lang="en">
<head>
  <meta charset="utf-8">
  <title>{NAME}</title>
  <style>
    body { font: 16px system-ui, sans-serif; margin: 2em; }
    output { display: block; margin-top: 1em; }
  </style>
</head>
<body>
  <h1>{NAME}</h1>
  <button id="hello">Say hello to the runtime</button>
  <output id="answer"></output>
  <script src="main.js"></script>
</body>
</html>
)";

constexpr std::string_view StarterScript = R"(// @ts-check
// The app's script. window.vtl is the runtime's native side; its
// declarations come from vtl.d.ts through jsconfig.json, so an editor checks
// every call. With AllowDebug=1 the console goes to the terminal too.

const answer = /** @type {HTMLOutputElement} */ (document.getElementById('answer'));

document.getElementById('hello')?.addEventListener('click', async () => {
  try {
    answer.textContent = `${await window.vtl.hello()} from ${await window.vtl.folders.getAppExecutableDir()}`;
  } catch (error) {
    console.error('the runtime did not answer:', error);
  }
});
)";

constexpr std::string_view StarterSettings =
    R"(; The app's settings: docs/settings.md describes every key.
[App]
ID={ID}
Name={NAME}
DirName=app
IndexHtml=index.html
Width=900
Height=640
; The developer tools and the console in the terminal; 0 for what you ship.
AllowDebug=1
AllowContextMenu=1

[Package]
FileVersion=0.1.0.0
ProductVersion=0.1
)";

// The typings are listed under "files" because the "include" pattern matches only *.js and would
// miss them.
constexpr std::string_view StarterJsconfig = R"({
  "compilerOptions": {
    "strict": true,
    "checkJs": true,
    "noEmit": true,
    "target": "ES2022",
    "lib": ["ES2022", "DOM"],
    "types": []
  },
  "files": ["vtl.d.ts"],
  "include": ["*.js"]
}
)";

std::string Filled(std::string_view text, std::string_view name, std::string_view id) {
    std::string filled(text);
    for (const auto& [field, value] :
         {std::pair{std::string_view("{NAME}"), name}, std::pair{std::string_view("{ID}"), id}}) {
        // The search resumes behind the inserted value. Starting again at the same place would
        // never end for a folder itself called "{NAME}".
        for (std::size_t at = filled.find(field); at != std::string::npos;
             at = filled.find(field, at + value.size())) {
            filled.replace(at, field.size(), value);
        }
    }
    return filled;
}

// A reverse domain name from the folder's name: lower-case letters, digits
// and dashes.
std::string StarterId(std::string_view name) {
    std::string id;
    for (const char c : name) {
        // The cast is needed because isalnum is undefined for negative char values. Bytes from
        // 0x80 up are turned away whatever the locale says, so the ID stays ASCII.
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 &&
                           static_cast<unsigned char>(c) < 0x80;
        // A run of other characters gives one dash, and none at the start; the loop below trims
        // the end. "My App!" becomes "my-app-" and then "my-app".
        if (plain) {
            id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!id.empty() && id.back() != '-') {
            id += '-';
        }
    }
    while (!id.empty() && id.back() == '-') {
        id.pop_back();
    }
    // A name without a single ASCII letter or digit leaves nothing, and the ID is then
    // com.example.app.
    return "com.example." + (id.empty() ? std::string("app") : id);
}

void WriteNewFile(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing before the check flushes the buffer, so a full disk shows up here too, as does a
    // file that could not be opened.
    out.close();
    if (!out) {
        throw EVtlpackError("cannot write \"" + Platform::Utf8FromPath(path) + "\"");
    }
}

} // namespace

void InitStarterApp(const fs::path& folder, Console& console) {
    std::error_code error;
    // If exists itself fails it returns false, and create_directories below is left to report the
    // problem. An existing plain file is refused here, since it is not a directory.
    if (fs::exists(folder, error) &&
        !(fs::is_directory(folder, error) && fs::is_empty(folder, error))) {
        throw EVtlpackError("\"" + Platform::Utf8FromPath(folder) +
                            "\" is not an empty folder: init writes a new app only where it "
                            "overwrites nothing");
    }
    fs::create_directories(folder, error);
    if (error) {
        throw EVtlpackError("cannot create \"" + Platform::Utf8FromPath(folder) +
                            "\": " + error.message());
    }
    // Made absolute so that "." yields the real folder name. Normalizing "/home/me/demo/." leaves
    // "/home/me/demo/", which has no filename, so the name is taken from the parent path, "demo".
    const fs::path absolute = fs::absolute(folder, error).lexically_normal();
    std::string name = Platform::Utf8FromPath(
        (absolute.has_filename() ? absolute : absolute.parent_path()).filename());
    // A root folder has no name of its own.
    if (name.empty()) {
        name = "App";
    }
    const std::string id = StarterId(name);
    WriteNewFile(folder / "index.html", Filled(StarterPage, name, id));
    WriteNewFile(folder / "main.js", StarterScript);
    WriteNewFile(folder / "vtl.ini", Filled(StarterSettings, name, id));
    WriteNewFile(folder / "jsconfig.json", StarterJsconfig);
    WriteNewFile(folder / "vtl.d.ts", StarterTypings());
    console.out << "created " << Platform::Utf8FromPath(folder) << " (ID " << id
                << "): index.html, main.js, vtl.ini, jsconfig.json, vtl.d.ts\n";
}

} // namespace Vantrel::Vtlpack
