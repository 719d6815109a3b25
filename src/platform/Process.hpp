#pragma once

#include "platform/NativeWindowHandle.hpp"
#include "platform/SystemResult.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Platform {

// The window of this process that has the focus, or nullptr.
NativeWindowHandle ActiveWindow();

// Opens `path` the way the desktop shell would: a program is started with
// `arguments` (a command-line text, "" for none), any other file opens in
// its associated program. The system's message when it could not.
Result<void> ShellOpen(const std::string& path, const std::string& arguments,
                       NativeWindowHandle owner);

// Starts the program at `path` with `arguments` (a command-line text) and
// one variable more in the environment it inherits. The variable is that
// process's alone: ours stays as it was, and the command line (which any
// user may read) never carries it. The system's message when it could not.
Result<void> StartProgramWithVariable(const std::string& path, const std::string& arguments,
                                      const std::string& name, const std::string& value);

// One argument for a command-line text that ShellOpen and the program's own
// argument reading give back unchanged, whatever it holds: always enclosed
// in double quotes, with what those quotes would not protect escaped (the
// Windows command-line rules on Windows, the shell's on Linux).
std::string QuoteCommandLineArgument(const std::string& argument);

// Starts the program with administrator rights ("runas" on Windows, pkexec on
// Linux unless the process already runs as root) without a window of its own,
// then waits for it to end while this thread keeps handling window messages.
// Answers its exit code, or nullopt when it could not be started (the user
// refused the elevation, the file is not a program...). The wait also ends
// when the application is asked to quit.
std::optional<std::uint32_t> RunElevatedAndWait(NativeWindowHandle owner, const std::string& path,
                                                const std::string& arguments);

// Starts the program a command-line text names, with the rest of the text
// as its arguments, without a window and without handing it any of our
// handles, then waits for it to end. Its exit code, or nullopt when it could
// not be started or its end could not be read.
std::optional<std::uint32_t> RunHiddenAndWait(const std::string& commandLine);

// Runs the program at `path` with `arguments`, each passed as it is, in
// this process's environment and with its standard input, output and error,
// and waits for it to end. Its exit code, or the system's message when it
// could not be started.
Result<int> RunProgramAndWait(const std::string& path, const std::vector<std::string>& arguments);

enum class ProcessWait { None, UntilEnded };

// Starts the program of a command-line text in a process group of its own
// (so a console interrupt aimed at us spares it), with its default window,
// and waits for it to end when asked. False when it could not be started.
bool StartInNewProcessGroup(const std::string& commandLine, ProcessWait wait);

// Whether the process already has administrator rights (an elevated token
// on Windows, root on Linux).
bool ProcessIsElevated();

// Ends the process at once with the given exit code.
[[noreturn]] void ExitProcess(int exitCode);

} // namespace Vantrel::Platform
