/*
 * Starts programs, opens documents and waits for children, mostly through GLib's spawn calls.
 * Arguments given as text go through SplitArguments, and ArgumentPointers then makes the array
 * that the spawn calls take. Waiting either blocks the thread, or, in RunElevatedAndWait, keeps
 * the main context running. Where a UserFileModes is in scope around a spawn, the child inherits
 * the user's own umask instead of the private one this process may have set.
 */
#include "platform/Process.hpp"

#include "platform/PrivateFiles.hpp"
#include "platform/gtk/GtkHandles.hpp"
#include "platform/gtk/GtkStartup.hpp"
#include "platform/gtk/SystemError.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace Vantrel::Platform {

namespace {

// pkexec's answers when the user dismissed the prompt or was not authorized.
constexpr int PkexecDismissed = 126;
constexpr int PkexecNotAuthorized = 127;

// The arguments of a command-line text, split the way a shell would; an
// empty text or one that cannot be split gives none.
std::vector<std::string> SplitArguments(const std::string& arguments) {
    std::vector<std::string> result;
    if (arguments.find_first_not_of(" \t") == std::string::npos) {
        return result;
    }
    Gtk::GlibStringVector parsed;
    int count = 0;
    // Quotes are honoured but nothing is expanded: the text -o "a b" $HOME gives three arguments,
    // -o, a b and the literal $HOME.
    if (g_shell_parse_argv(arguments.c_str(), &count, parsed.put(), nullptr)) {
        for (int i = 0; i < count; ++i) {
            result.emplace_back(parsed.get()[i]);
        }
    }
    return result;
}

// A folder usually has the execute bit as well, so the test for a regular file is needed. Links
// are followed, so a link to a program counts.
bool IsExecutableFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// The pointers lead into the given strings, so the vector must stay alive and unchanged until the
// spawn call returns. The null at the end is how the spawn calls find the length.
std::vector<char*> ArgumentPointers(std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

struct ChildWait {
    bool done = false;
    int status = 0;
};

// Runs from the main context when the child has ended. The status is the raw wait status, which
// the waiting function still has to decode.
void ChildEnded(GPid pid, gint status, gpointer data) {
    auto* wait = static_cast<ChildWait*>(data);
    wait->status = status;
    wait->done = true;
    g_spawn_close_pid(pid);
}

// Runs in the child between fork and exec, where only async-signal-safe calls are allowed. The
// child becomes the leader of its own group, so a Ctrl+C in the terminal, sent to this process's
// group, does not reach it.
void JoinNewProcessGroup(gpointer) {
    setpgid(0, 0);
}

// The program is looked for on the PATH when the text names it without a
// folder, as CreateProcess does.
bool SpawnCommandLine(const std::string& commandLine, GSpawnFlags flags, GSpawnChildSetupFunc setup,
                      GPid* pid) {
    std::vector<std::string> argv = SplitArguments(commandLine);
    if (argv.empty()) {
        return false;
    }
    auto pointers = ArgumentPointers(argv);
    const UserFileModes userModes;
    return g_spawn_async(nullptr, pointers.data(), nullptr,
                         static_cast<GSpawnFlags>(flags | G_SPAWN_SEARCH_PATH), setup, nullptr, pid,
                         nullptr) != FALSE;
}

// The child must have been started with G_SPAWN_DO_NOT_REAP_CHILD, or there is no status left to
// collect. A wait broken by a signal is repeated; a child that was itself killed by a signal has
// no exit code and gives nullopt.
std::optional<int> WaitForExitCode(GPid pid) {
    int status = 0;
    pid_t ended = 0;
    do {
        ended = waitpid(pid, &status, 0);
    } while (ended < 0 && errno == EINTR);
    g_spawn_close_pid(pid);
    if (ended != pid || !WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

} // namespace

NativeWindowHandle ActiveWindow() {
    NativeWindowHandle active = nullptr;
    // Lists this process's own windows only, so the result is null while another program is
    // active. The list is ours to free, the windows in it are not.
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        if (gtk_window_is_active(GTK_WINDOW(item->data))) {
            active = item->data;
            break;
        }
    }
    g_list_free(windows);
    return active;
}

// SplitArguments undoes this quoting: say "hi" becomes "say \"hi\"" and comes back as one
// argument. An empty argument becomes a pair of quotes and so is not lost.
std::string QuoteCommandLineArgument(const std::string& argument) {
    // Inside double quotes the shell gives these four a meaning of their own.
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '\\' || c == '$' || c == '`') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + '"';
}

Result<void> ShellOpen(const std::string& path, const std::string& arguments, NativeWindowHandle) {
    // A program named without a folder is looked for on the PATH, as the
    // shell would.
    std::string program = path;
    // The path is tried as given first, so a program of that name in the current folder comes
    // before one on the PATH.
    if (!IsExecutableFile(program) && program.find('/') == std::string::npos) {
        if (const Gtk::GlibString found(g_find_program_in_path(path.c_str())); found) {
            program = found.get();
        }
    }
    if (IsExecutableFile(program)) {
        std::vector<std::string> argv{program};
        for (std::string& argument : SplitArguments(arguments)) {
            argv.push_back(std::move(argument));
        }
        auto pointers = ArgumentPointers(argv);
        GError* error = nullptr;
        const UserFileModes userModes;
        if (!g_spawn_async(nullptr, pointers.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                           nullptr, &error)) {
            // The result is built before the error it reads from is freed.
            const SystemError failure = Gtk::SystemErrorFrom(error);
            g_clear_error(&error);
            return failure;
        }
        return {};
    }
    // Documents, folders and addresses open in the desktop's associated
    // program; a relative path is taken from the current folder.
    const Gtk::GlibString scheme(g_uri_parse_scheme(path.c_str()));
    Gtk::GErrorPtr error;
    Gtk::GlibString uri;
    if (scheme) {
        uri.reset(g_strdup(path.c_str()));
    } else {
        const Gtk::GlibString absolute(g_canonicalize_filename(path.c_str(), nullptr));
        uri.reset(g_filename_to_uri(absolute.get(), nullptr, error.put()));
    }
    const UserFileModes userModes;
    // When no URI could be made, the launch is skipped and the error still holds the reason from
    // the conversion, so one return serves both failures.
    if (uri && g_app_info_launch_default_for_uri(uri.get(), nullptr, error.put())) {
        return {};
    }
    return Gtk::SystemErrorFrom(error.get());
}

Result<void> StartProgramWithVariable(const std::string& path, const std::string& arguments,
                                      const std::string& name, const std::string& value) {
    std::vector<std::string> argv{path};
    for (std::string& argument : SplitArguments(arguments)) {
        argv.push_back(std::move(argument));
    }
    auto pointers = ArgumentPointers(argv);
    // The child gets exactly this environment, so it starts from a copy of the current one, with
    // the variable added or replaced. This process's own variables stay as they are.
    Gtk::GlibStringVector environment(
        g_environ_setenv(g_get_environ(), name.c_str(), value.c_str(), TRUE));
    Gtk::GErrorPtr error;
    if (!g_spawn_async(nullptr, pointers.data(), environment.get(), G_SPAWN_DEFAULT, nullptr,
                       nullptr, nullptr, error.put())) {
        return Gtk::SystemErrorFrom(error.get());
    }
    return {};
}

Result<int> RunProgramAndWait(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto pointers = ArgumentPointers(argv);
    Gtk::GErrorPtr error;
    int status = 0;
    // Blocks until the program ends, with the three standard streams shared with it. The arguments
    // are handed over one by one as given, with no splitting or quoting.
    if (!g_spawn_sync(nullptr, pointers.data(), nullptr,
                      static_cast<GSpawnFlags>(G_SPAWN_CHILD_INHERITS_STDIN |
                                               G_SPAWN_CHILD_INHERITS_STDOUT |
                                               G_SPAWN_CHILD_INHERITS_STDERR),
                      nullptr, nullptr, nullptr, nullptr, &status, error.put())) {
        return Gtk::SystemErrorFrom(error.get());
    }
    // A child killed by a signal is reported the way shells do it: SIGKILL, 9, gives 137.
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

std::optional<std::uint32_t> RunElevatedAndWait(NativeWindowHandle, const std::string& path,
                                                const std::string& arguments) {
    // Already root: nothing to elevate, as "runas" of an elevated process.
    const bool viaPkexec = !ProcessIsElevated();
    std::vector<std::string> argv;
    if (viaPkexec) {
        argv.emplace_back("pkexec");
    }
    argv.push_back(path);
    for (std::string& argument : SplitArguments(arguments)) {
        argv.push_back(std::move(argument));
    }
    auto pointers = ArgumentPointers(argv);
    GPid pid = 0;
    // The child watch below collects the exit status itself, so GLib must not reap the child
    // first.
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_SEARCH_PATH |
                                                G_SPAWN_STDOUT_TO_DEV_NULL);
    const UserFileModes userModes;
    if (!g_spawn_async(nullptr, pointers.data(), nullptr, flags, nullptr, nullptr, &pid, nullptr)) {
        return std::nullopt;
    }
    // The main context keeps running, so windows repaint and animate.
    ChildWait wait;
    // ChildEnded writes to this local, so the function must not return before done is set.
    g_child_watch_add(pid, ChildEnded, &wait);
    Gtk::IterateMainContextUntil(wait.done);
    if (!WIFEXITED(wait.status)) {
        return std::nullopt;
    }
    const int exitCode = WEXITSTATUS(wait.status);
    // Only through pkexec do these two codes mean a refusal. When the program was started
    // directly, they are its own exit codes and are returned.
    if (viaPkexec && (exitCode == PkexecDismissed || exitCode == PkexecNotAuthorized)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(exitCode);
}

std::optional<std::uint32_t> RunHiddenAndWait(const std::string& commandLine) {
    GPid pid = 0;
    if (!SpawnCommandLine(commandLine, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, &pid)) {
        return std::nullopt;
    }
    // Blocks the calling thread without running the main context, unlike RunElevatedAndWait.
    const std::optional<int> exitCode = WaitForExitCode(pid);
    if (!exitCode) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*exitCode);
}

bool StartInNewProcessGroup(const std::string& commandLine, ProcessWait wait) {
    if (wait == ProcessWait::None) {
        // GLib reaps a child it was not asked to keep.
        return SpawnCommandLine(commandLine, G_SPAWN_DEFAULT, JoinNewProcessGroup, nullptr);
    }
    GPid pid = 0;
    if (!SpawnCommandLine(commandLine, G_SPAWN_DO_NOT_REAP_CHILD, JoinNewProcessGroup, &pid)) {
        return false;
    }
    // The exit code is dropped: true says that the program was started and has ended, not that it
    // succeeded.
    WaitForExitCode(pid);
    return true;
}

bool ProcessIsElevated() {
    return geteuid() == 0;
}

void ExitProcess(int exitCode) {
    // Runs the atexit handlers and the destructors of static objects, but not those of locals
    // still on the stack.
    std::exit(exitCode);
}

} // namespace Vantrel::Platform
