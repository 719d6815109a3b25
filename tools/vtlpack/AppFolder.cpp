/*
 * Turns an app folder on disk into the sorted list of items to pack. Walk lists one folder and
 * hands its items to Visit, which resolves links, records files and calls Walk again for folders.
 * Each folder travels with two paths: its real one, for spotting loops, and the one it was reached
 * by, for reading and messages. Both methods share the stack of folders being walked and the
 * growing item list, so one FolderWalk serves one run.
 */
#include "vtlpack/AppFolder.hpp"

#include "platform/Utf8Path.hpp"
#include "shared/Unicode.hpp"

#include <algorithm>
#include <ostream>
#include <system_error>

namespace Vantrel::Vtlpack {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
    return "\"" + Shared::Unicode::PrintableText(Platform::Utf8FromPath(path)) + "\"";
}

// Compares whole parts, not characters: with the folder /srv/app, /srv/app/x is within and
// /srv/application is not. Both paths must already be canonical, and a folder is within itself.
bool IsWithin(const fs::path& path, const fs::path& folder) {
    const auto [end, inside] =
        std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

class FolderWalk {
  public:
    FolderWalk(const fs::path& appDir, const AppFolderOptions& options, Console& console)
        : options_(options), console_(console) {
        std::error_code error;
        root_ = fs::canonical(appDir, error);
        if (error) {
            throw EVtlpackError("cannot read the app folder " + Quoted(appDir) + ": " +
                                error.message());
        }
        // A left-out file need not exist yet, hence weakly_canonical; a path that cannot be
        // resolved is dropped from the list.
        for (const fs::path& path : options.leftOut) {
            const fs::path canonical = fs::weakly_canonical(path, error);
            if (!error) {
                leftOut_.push_back(canonical);
            }
        }
    }

    std::vector<AppFolderItem> Run() {
        Walk(root_, root_, "");
        std::sort(items_.begin(), items_.end(),
                  [](const AppFolderItem& a, const AppFolderItem& b) { return a.name < b.name; });
        return std::move(items_);
    }

  private:
    void Skip(const fs::path& path, const std::string& why) {
        console_.err << "vtlpack: skipping " << Quoted(path) << ": " << why << "\n";
    }

    // Walks the real folder `folder`, reached as `shown` (through links,
    // perhaps), whose items are named `prefix` + their name. Answers whether
    // anything was packed below it.
    bool Walk(const fs::path& folder, const fs::path& shown, const std::string& prefix) {
        walking_.push_back(folder);
        // The count is compared at the end because nested walks append to the same list.
        const std::size_t before = items_.size();
        std::error_code error;
        fs::directory_iterator it(shown, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            Visit(it->path(), prefix + Platform::GenericUtf8FromPath(it->path().filename()));
        }
        // An error ends the loop just as the last item does, so it has to be told apart here.
        if (error) {
            throw EVtlpackError("cannot read the folder " + Quoted(shown) + ": " + error.message());
        }
        walking_.pop_back();
        return items_.size() != before;
    }

    void Visit(const fs::path& path, const std::string& name) {
        std::error_code error;
        const fs::file_status own = fs::symlink_status(path, error);
        fs::path real = path;
        if (fs::is_symlink(own)) {
            real = fs::canonical(path, error);
            if (error) {
                Skip(path, error == std::errc::too_many_symbolic_link_levels
                               ? "a symbolic link loop"
                               : "a broken symbolic link (" + error.message() + ")");
                return;
            }
            if (!IsWithin(real, root_) && options_.externalLinks == ExternalLinks::Refuse) {
                throw EVtlpackError("the symbolic link " + Quoted(path) +
                                    " leads outside the app folder, to " + Quoted(real) +
                                    "; pass --follow-external-links to pack what it points to");
            }
        }
        // Unlike `own`, this follows a link, so a linked file or folder is treated as what it
        // leads to.
        const fs::file_status status = fs::status(path, error);
        if (fs::is_directory(status)) {
            // Searches the folders now being walked, not those already finished, so two links to
            // one folder are both packed, each under its own name.
            if (std::find(walking_.begin(), walking_.end(), real) != walking_.end()) {
                Skip(path, "a symbolic link loop (it leads to a folder that holds it)");
            } else if (!Walk(real, path, name + "/")) {
                items_.push_back({name + "/", path, true});
            }
        } else if (fs::is_regular_file(status)) {
            // Resolved once more so that a link to a left-out file is left out too.
            const fs::path canonical = fs::weakly_canonical(path, error);
            if (std::find(leftOut_.begin(), leftOut_.end(), canonical) == leftOut_.end()) {
                items_.push_back({name, path, false});
            }
        } else {
            Skip(path, "not a regular file");
        }
    }

    const AppFolderOptions& options_;
    Console& console_;
    fs::path root_;
    std::vector<fs::path> leftOut_;
    std::vector<fs::path> walking_;
    std::vector<AppFolderItem> items_;
};

} // namespace

std::vector<AppFolderItem> ListAppFolder(const fs::path& appDir, const AppFolderOptions& options,
                                         Console& console) {
    return FolderWalk(appDir, options, console).Run();
}

} // namespace Vantrel::Vtlpack
