#include "platform/CommandRunner.hpp"

#include "platform/PrivateFiles.hpp"
#include "platform/TextEncoding.hpp"
#include "platform/gtk/GtkHandles.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace Vantrel::Platform {

namespace {

using Gtk::FileDescriptor;
using Gtk::GErrorPtr;

// /bin/sh -c, its output and errors through one pipe so they stay in the
// order written. There is no console window on Linux to show.
class ShellCommandRunner : public CommandRunner {
  public:
    std::string RunCapturingOutput(const std::string& command, const std::string& workingDir,
                                   CommandWindow) override {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            return {};
        }
        FileDescriptor readEnd(ends[0]);
        FileDescriptor writeEnd(ends[1]);
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        GPid child = 0;
        GErrorPtr error;
        // Standard input is /dev/null: a command that reads it ends instead of
        // waiting for a terminal nobody types into.
        const UserFileModes userModes;
        const bool started =
            g_spawn_async_with_fds(workingDir.empty() ? nullptr : workingDir.c_str(),
                                   const_cast<gchar**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD,
                                   nullptr, nullptr, &child, -1, writeEnd.get(), writeEnd.get(),
                                   error.put()) != FALSE;
        writeEnd.reset();
        if (!started) {
            return {};
        }
        std::string bytes;
        char buffer[4096];
        for (;;) {
            const ssize_t read = ::read(readEnd.get(), buffer, sizeof buffer);
            if (read < 0 && errno == EINTR) {
                continue;
            }
            if (read <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(read));
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        g_spawn_close_pid(child);
        return DecodeAnsiText(bytes);
    }
};

} // namespace

std::unique_ptr<CommandRunner> CommandRunner::Create() {
    return std::make_unique<ShellCommandRunner>();
}

} // namespace Vantrel::Platform
