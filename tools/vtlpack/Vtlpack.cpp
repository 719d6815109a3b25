/*
 * Turns a command line into one call of a command and its outcome into an exit code. RunVtlpack
 * looks for a help request first, then picks the command by its first argument; build and run have
 * their options read into a struct through the shared ReadCommandArguments, while the others take
 * a fixed number of arguments. Wrong usage is thrown as UsageError from any depth and caught in
 * RunVtlpack, which is also where every other standard exception ends.
 */
#include "vtlpack/Vtlpack.hpp"

#include "archive/ExeUtils.hpp"
#include "archive/ZipArchive.hpp"
#include "platform/Utf8Path.hpp"
#include "vtlpack/ArchiveCommands.hpp"
#include "vtlpack/BuildCommand.hpp"
#include "vtlpack/InitCommand.hpp"
#include "vtlpack/PackageIdentity.hpp"
#include "vtlpack/RunCommand.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>

namespace Vantrel::Vtlpack {

namespace {

// Written to standard output when help is asked for and to the error stream after a usage error.
// The options named here are matched by hand in the two parse functions and through VersionFields,
// so a new one has to be added in both places.
constexpr const char* Usage =
    "usage:\n"
    "  vtlpack build APPDIR --runtime RUNTIME -o OUT [--ini FILE] [--webviewjs FILE]\n"
    "                [--loader FILE] [--installer FILE] [--icon FILE.ico] [--desktop-entry]\n"
    "                [--follow-external-links]\n"
    "                [--company-name TEXT] [--file-description TEXT] [--file-version TEXT]\n"
    "                [--internal-name TEXT] [--legal-copyright TEXT] [--legal-trademarks TEXT]\n"
    "                [--original-filename TEXT] [--program-id TEXT] [--product-name TEXT]\n"
    "                [--product-version TEXT] [--comments TEXT] [--plain GLOB]...\n"
    "      Builds OUT: a copy of RUNTIME with the app's archive appended. APPDIR becomes\n"
    "      the DirName folder of the archive; the settings come from --ini, else from\n"
    "      APPDIR/vtl.ini. --loader is the browser's loader library: a Linux runtime\n"
    "      takes libvantrel-engine.so.1 from beside itself when it is not given; a\n"
    "      Windows runtime needs Microsoft's WebView2Loader.dll, and --installer the\n"
    "      WebView2 runtime's installer (the Evergreen bootstrapper), which the app\n"
    "      offers to run where that runtime is missing. A Windows runtime gets the icon\n"
    "      and the version texts as its own resources (texts default to the app's Name\n"
    "      and ID, versions to 1.0.0.0; texts hold at most 255 characters, versions 23,\n"
    "      and a version of up to four numbers is also the one Windows shows); a Linux\n"
    "      runtime shows the icon on its windows, and --desktop-entry writes OUT.desktop\n"
    "      and OUT.ico. Section [Package] of the settings may give them too: Icon\n"
    "      (relative to the settings file) and CompanyName, FileDescription,\n"
    "      FileVersion, InternalName, LegalCopyright, LegalTrademarks, OriginalFilename,\n"
    "      ProgramID, ProductName, ProductVersion, Comments. Options win over the section.\n"
    "      Symbolic links inside APPDIR are followed; one that leads outside it stops\n"
    "      the build unless --follow-external-links packs what it points to. Empty\n"
    "      folders are kept; OUT is never packed, even when it lies inside APPDIR.\n"
    "      App files matching a --plain GLOB (or one of the blank-separated globs of\n"
    "      Plain in [Package]) are stored unencrypted, so large media and WebAssembly\n"
    "      are read in place: * within a name, ** across folders, ? one character; a\n"
    "      glob without / matches names in every folder (--plain '*.wasm').\n"
    "  vtlpack run APPDIR [--runtime RUNTIME] [--loader FILE]\n"
    "      Starts the app from its folder as it is, without packing: the runtime reads\n"
    "      APPDIR (its vtl.ini, its files at the same addresses) in place of an\n"
    "      archive, with the developer tools on and the page's console and uncaught\n"
    "      errors on standard error, and loads the page again whenever a file in\n"
    "      APPDIR changes. RUNTIME defaults to VantrelRuntime beside vtlpack (as in a\n"
    "      build's release folder); --loader as for build. Ends when the app ends.\n"
    "  vtlpack init DIR\n"
    "      Writes a starter app into DIR (a new or empty folder): index.html, main.js\n"
    "      checked against the typings vtl.d.ts through jsconfig.json, and vtl.ini.\n"
    "  vtlpack list FILE\n"
    "      Lists the archive of a packaged application.\n"
    "  vtlpack extract FILE DIR\n"
    "      Extracts the archive of a packaged application into DIR, never writing\n"
    "      through a link already there. An archive whose entries share their data,\n"
    "      or that would write more than 16 GiB (or its own size, when larger), is\n"
    "      refused before anything is written.\n"
    "  vtlpack --help | help [COMMAND] | --version\n";

// Kept apart from EVtlpackError so that RunVtlpack can tell a mistyped command line, which gets
// the usage text and exit code 2, from a command that failed.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A command's arguments: every option `onOption` takes (reading its value
// through the function it is given), at most one app folder, and a usage
// error for anything else. The app folder, when one was given.
using OptionValue = std::function<std::string()>;
std::optional<std::filesystem::path>
ReadCommandArguments(const std::vector<std::string>& arguments,
                     const std::function<bool(const std::string&, const OptionValue&)>& onOption) {
    std::optional<std::filesystem::path> appDir;
    // Starts at 1 because arguments[0] is the command itself. Options and the app folder may come
    // in any order.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Reading a value moves the loop's own index, so the value is not looked at again as an
        // argument. In "build app -o out", `-o` at index 2 takes "out" at index 3 and the loop
        // goes on at 4. A value is taken whatever it looks like, even with a leading dash. It must
        // be called only for options that have a value, and once for each.
        const OptionValue value = [&]() -> std::string {
            if (i + 1 >= arguments.size()) {
                throw UsageError(argument + " needs a value");
            }
            return arguments[++i];
        };
        // The command's own options come first; only what it declines can be an unknown option or
        // the app folder.
        if (onOption(argument, value)) {
            continue;
        }
        // A lone "-" is not an option and is taken as the app folder.
        if (argument.starts_with("-") && argument != "-") {
            throw UsageError("unknown option " + argument);
        }
        if (appDir) {
            throw UsageError("unexpected argument " + argument);
        }
        appDir = Platform::PathFromUtf8(argument);
    }
    return appDir;
}

// Fills the options in the order given: a repeated single option overwrites the earlier one, while
// --plain collects its patterns. What is required is checked only after the whole line has been
// read.
BuildOptions ParseBuildArguments(const std::vector<std::string>& arguments) {
    BuildOptions options;
    const auto appDir =
        ReadCommandArguments(arguments, [&](const std::string& argument, const OptionValue& value) {
            // Lazy on purpose: it uses up the next argument, so it may run only in the branch
            // whose option matched.
            const auto path = [&] { return Platform::PathFromUtf8(value()); };
            if (argument == "--runtime") {
                options.runtime = path();
            } else if (argument == "-o" || argument == "--output") {
                options.output = path();
            } else if (argument == "--ini") {
                options.ini = path();
            } else if (argument == "--webviewjs") {
                options.webViewScript = path();
            } else if (argument == "--loader") {
                options.loader = path();
            } else if (argument == "--installer") {
                options.installer = path();
            } else if (argument == "--icon") {
                options.icon = path();
            } else if (argument == "--desktop-entry") {
                options.desktopEntry = true;
            } else if (argument == "--follow-external-links") {
                options.externalLinks = ExternalLinks::Follow;
            } else if (argument == "--plain") {
                options.plainPatterns.push_back(value());
            } else if (const auto field =
                           std::ranges::find(VersionFields, argument, &VersionField::option);
                       field != VersionFields.end()) {
                // Stored under the settings' key, not under the option's name, so that the texts
                // of both sources can be compared by the same key. When an option is repeated, the
                // last text wins.
                options.versionTexts.insert_or_assign(std::string(field->key), value());
            } else {
                return false;
            }
            return true;
        });
    if (!appDir) {
        throw UsageError("build needs the app folder");
    }
    options.appDir = *appDir;
    // An empty path stands for an option that was not given.
    if (options.runtime.empty()) {
        throw UsageError("build needs --runtime RUNTIME");
    }
    if (options.output.empty()) {
        throw UsageError("build needs -o OUT");
    }
    return options;
}

// The runtime and the loader stay unset when not given; PlanAppFolderRun then finds the defaults.
// Only the app folder is required.
RunOptions ParseRunArguments(const std::vector<std::string>& arguments) {
    RunOptions options;
    const auto appDir =
        ReadCommandArguments(arguments, [&](const std::string& argument, const OptionValue& value) {
            if (argument == "--runtime") {
                options.runtime = Platform::PathFromUtf8(value());
            } else if (argument == "--loader") {
                options.loader = Platform::PathFromUtf8(value());
            } else {
                return false;
            }
            return true;
        });
    if (!appDir) {
        throw UsageError("run needs the app folder");
    }
    options.appDir = *appDir;
    return options;
}

// `count` includes the command's own name: 2 gives "list takes 1 argument", 3 gives "extract takes
// 2 arguments". The callers index into the arguments right after this check.
void RequireArgumentCount(const std::vector<std::string>& arguments, std::size_t count) {
    if (arguments.size() != count) {
        throw UsageError(arguments[0] + " takes " + std::to_string(count - 1) + " argument" +
                         (count == 2 ? "" : "s"));
    }
}

// "help", "--help" or "-h" anywhere: `vtlpack help build`, `vtlpack build --help`.
bool AsksForHelp(const std::vector<std::string>& arguments) {
    // Reads arguments[0] unchecked, so the list must not be empty. The bare word "help" counts
    // only in first place, which leaves it usable as a folder name after a command.
    return arguments[0] == "help" || std::ranges::any_of(arguments, [](const std::string& a) {
               return a == "--help" || a == "-h";
           });
}

} // namespace

int RunVtlpack(const std::vector<std::string>& arguments, Console console) {
    try {
        if (arguments.empty()) {
            throw UsageError("no command given");
        }
        const std::string& command = arguments[0];
        // Comes before any parsing, so `vtlpack build --help` prints the usage instead of
        // complaining about the missing app folder.
        if (AsksForHelp(arguments)) {
            console.out << Usage;
        } else if (command == "--version") {
            console.out << "vtlpack " << VTL_VERSION << "\n";
        } else if (command == "build") {
            BuildPackagedApp(ParseBuildArguments(arguments), console);
        } else if (command == "run") {
            // The one command with an exit code of its own: the runtime's is passed on, so 1 or 2
            // may also come from the app.
            return RunAppFolder(ParseRunArguments(arguments), console);
        } else if (command == "init") {
            RequireArgumentCount(arguments, 2);
            InitStarterApp(Platform::PathFromUtf8(arguments[1]), console);
        } else if (command == "list") {
            RequireArgumentCount(arguments, 2);
            ListPackagedApp(Platform::PathFromUtf8(arguments[1]), console);
        } else if (command == "extract") {
            RequireArgumentCount(arguments, 3);
            ExtractPackagedApp(Platform::PathFromUtf8(arguments[1]),
                               Platform::PathFromUtf8(arguments[2]), console);
        } else {
            throw UsageError("unknown command " + command);
        }
        return 0;
    } catch (const UsageError& error) {
        // This handler must stand before the one for std::exception, from which UsageError
        // derives; otherwise wrong usage would end with 1 and without the usage text.
        console.err << "vtlpack: " << error.what() << "\n" << Usage;
        return 2;
    } catch (const std::exception& error) {
        // Takes EVtlpackError as well as errors of the standard library, such as those of the file
        // system, and prints the message alone.
        console.err << "vtlpack: " << error.what() << "\n";
        return 1;
    }
}

} // namespace Vantrel::Vtlpack
