/*
 * Exercises the packager from its command line down to the bytes it writes. Most tests call
 * RunVtlpack in this process through the fixture, which supplies a sample app, input files and
 * captured output; a few start the real vtlpack or a packaged program through the shell. A typical
 * test builds a package around a runtime, then lists or extracts it and compares the result with
 * the tree it began with. Other tests hand-craft archives or links and check that they are refused
 * without stray files. The fixture's output strings hold only the latest run, so they must be
 * checked before the next one.
 */
#include "vtlpack/Vtlpack.hpp"

#include "ArchiveFixtures.hpp"
#include "ImageFixtures.hpp"
#include "TestFiles.hpp"
#include "archive/ArchiveEntries.hpp"
#include "archive/ArchivePassword.hpp"
#include "archive/ExeUtils.hpp"
#include "archive/ImageKind.hpp"
#include "archive/PeResources.hpp"
#include "archive/VersionInfo.hpp"
#include "archive/ZipArchive.hpp"
#include "archive/ZipWriter.hpp"
#include "platform/Target.hpp"
#include "vtlpack/AppSettings.hpp"
#include "vtlpack/PlainFiles.hpp"
#include "vtlpack/RunCommand.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

namespace Vantrel::Vtlpack {
namespace {

using namespace Archive::Testing;
namespace fs = std::filesystem;
using Platform::PathFromUtf8;
using Platform::Utf8FromPath;
using FileTree = std::map<std::string, Bytes>;

// Holds the three keys a build insists on. DirName is the reason expected archive paths start with
// "www/". The é is UTF-8 without a byte-order mark, which Windows and Linux read differently; the
// version text test depends on that.
constexpr const char* Settings = "[App]\nID=com.example.demo\nName=D\xC3\xA9mo\nDirName=www\n";
// 10 MiB and 123 bytes: the odd size is no multiple of any power-of-two buffer, so the last block
// read or written is a partial one.
constexpr std::size_t LargeFileSize = 10 * 1024 * 1024 + 123;

// Starts from the test executable's folder and not from the current one, so the tests can be
// launched from anywhere. The normal form removes "." and ".." from the text without looking at
// the disk.
fs::path ProgramBesideTests(const std::string& folder, const std::string& name) {
    return (TestExecutableFolder() / PathFromUtf8(folder) /
            PathFromUtf8(name + VTL_EXECUTABLE_SUFFIX))
        .lexically_normal();
}

// Serves as the runtime in most builds: it can be started on this machine, so a test can run the
// packaged result and let it read its own archive.
fs::path ProbeProgram() {
    return ProgramBesideTests(".", "vtl_archive_probe");
}
// A Windows runtime with the icon group and version template the packager
// stamps (see tests/unit/archive).
fs::path TemplateRuntime() {
    return (TestExecutableFolder() / ".." / "archive" / "template-runtime64.exe")
        .lexically_normal();
}
fs::path VtlpackProgram() {
    return ProgramBesideTests(VTL_VTLPACK_FOLDER, "vtlpack");
}

fs::path TemplateRuntime32() {
    return (TestExecutableFolder() / ".." / "archive" / "template-runtime32.exe")
        .lexically_normal();
}

// An ELF runtime of ours as the packager tells it from other files: a
// program (it names an interpreter) carrying the runtime's marker section.
Bytes MakeLinuxRuntime() {
    // The last number of a section is where its name starts in the names table at 0x210: 1 for
    // ".vtlrt", 8 for ".shstrtab". `namesSection` is the index of that table. The marker has 0x10
    // bytes at 0x200; a longer one would run into the names, which are written after it.
    Bytes elf = MakeElf({.segmentSize = 0x200,
                         .sections = {{0, 0, 0}, {0x200, 0x10, 1, 1}, {0x210, 0x20, 3, 8}},
                         .sectionTable = 0x300,
                         .type = 3,
                         .machine = 62,
                         .segmentType = 3,
                         .namesSection = 2});
    const std::string_view marker = Archive::RuntimeMarkerText;
    // The length is given because the text begins with a NUL; measured as a C string it would be
    // empty.
    const std::string_view names("\0.vtlrt\0.shstrtab\0", 18);
    std::transform(marker.begin(), marker.end(), elf.begin() + 0x200,
                   [](char c) { return std::byte(c); });
    std::transform(names.begin(), names.end(), elf.begin() + 0x210,
                   [](char c) { return std::byte(c); });
    return elf;
}

// Loader libraries as the packager tells them apart: shared objects and DLLs.
Bytes MakeElfLibrary() {
    // Same type and machine as the runtime above. What sets it apart is that it has neither the
    // marker section nor the segment type given there.
    return MakeElf(
        {.segmentSize = 0x200, .sections = {}, .sectionTable = 0, .type = 3, .machine = 62});
}
// `plus` selects PE32+, the x64 form that a 64-bit runtime takes; without it the DLL is the x86
// one.
Bytes MakeDll(bool plus) {
    return MakePe({.plus = plus, .sections = {{0x400, 0x200}}, .dll = true});
}
// The loader library the probe program (a runtime of this build's target)
// takes.
Bytes MakeLoaderForThisTarget() {
    return Platform::IsWindows ? MakeDll(true) : MakeElfLibrary();
}

// Runs a program through the system's shell and returns its exit code.
int RunProgram(const std::vector<std::string>& arguments) {
    std::string command;
    for (const std::string& argument : arguments) {
        if constexpr (Platform::IsWindows) {
            command += "\"" + argument + "\" ";
        } else {
            // Inside single quotes the shell interprets nothing, so just the quote itself needs
            // care: it's becomes 'it'\''s'. On Windows the arguments are wrapped as they are and
            // must hold no double quote.
            command += "'";
            for (const char c : argument) {
                command += c == '\'' ? std::string("'\\''") : std::string(1, c);
            }
            command += "' ";
        }
    }
    if constexpr (Platform::IsWindows) {
        // cmd.exe drops the outermost quotes of the whole line.
        return std::system(("\"" + command + "\"").c_str());
    } else {
        // On POSIX systems this is a wait status with the exit code in bits 8 to 15: code 5
        // arrives as 0x0500. -1 means that no shell could be started.
        const int status = std::system(command.c_str());
        return status < 0 ? -1 : (status >> 8) & 0xFF;
    }
}

// Maps each file's "/"-separated path below `root` to its content. Folders get no entry, so an
// empty one is invisible here and needs a check of its own. The iterator does not descend into
// linked folders, but a link to a regular file is read like a file.
FileTree ReadTree(const fs::path& root) {
    FileTree tree;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (item.is_regular_file()) {
            tree[Platform::GenericUtf8FromPath(item.path().lexically_relative(root))] =
                ReadFile(item.path());
        }
    }
    return tree;
}

// Creates no folders itself and relies on WriteFile to make the parents that names such as
// "css/site.css" need.
void WriteTree(const fs::path& root, const FileTree& tree) {
    for (const auto& [name, content] : tree) {
        WriteFile(root / PathFromUtf8(name), content);
    }
}

// Each test gets its own temporary folder with the app in "app" and the other inputs in "inputs".
// They are kept apart because whatever lies in the app folder is packed. `appFiles_` remembers
// what was written, for comparison after extraction. `out_` and `err_` are replaced by every Run.
class VtlpackTest : public testing::Test {
  protected:
    void SetUp() override {
        // The names cover blanks, non-ASCII letters and subfolders, the contents an empty and a
        // large file. One name is split into two literals because a hex escape takes every hex
        // digit that follows: the "e" after \xA9 would be read as part of it.
        appFiles_ = {
            {"index.html", ToBytes("<!doctype html><title>Demo</title>")},
            {"css/site.css", ToBytes("body { margin: 0 }")},
            {"Sub Folder/read me.txt", ToBytes("a blank in both names")},
            {"donn\xC3\xA9"
             "es/\xC3\xA7\xC3\xA0 \xE2\x82\xAC.txt",
             ToBytes("non-ASCII names")},
            {"empty.bin", {}},
            {"media/large.bin", RandomBytes(LargeFileSize, 21)},
        };
        WriteTree(AppDir(), appFiles_);
        // Written apart from `appFiles_`, since a build stores the settings at the archive's root
        // and not among the app's files.
        WriteFile(AppDir() / "vtl.ini", ToBytes(Settings));
        WriteFile(Input("page.js"), ToBytes("window.extra = 1;"));
        WriteFile(Input("loader.bin"), MakeLoaderForThisTarget());
        WriteFile(Input("win64.dll"), MakeDll(true));
        WriteFile(Input("win32.dll"), MakeDll(false));
        WriteFile(Input("engine.so"), MakeElfLibrary());
        // Random bytes will do, as a build packs the installer without looking inside. The tests
        // of `run` use the same file as something that is no executable.
        WriteFile(Input("installer.exe"), RandomBytes(7000, 23));
    }

    fs::path AppDir() const { return folder_ / "app"; }
    fs::path Input(const char* name) const { return folder_ / "inputs" / name; }
    std::string Path(const char* name) const { return Utf8FromPath(folder_ / name); }

    // Runs the packager in this process and returns its exit code. Fresh streams on every call
    // keep the text of an earlier run out of `out_` and `err_`. A message such as `<< err_` after
    // an assertion is evaluated after the call, so it shows the output of that very run.
    int Run(const std::vector<std::string>& arguments) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunVtlpack(arguments, {out, err, false});
        out_ = out.str();
        err_ = err.str();
        return code;
    }

    // Builds a packaged app from the test app and `runtime`, with every
    // optional input.
    int Build(const fs::path& runtime, const std::string& output,
              const char* loader = "loader.bin") {
        // The default loader suits runtimes of this build's own target, such as the probe program.
        // For the template or Linux runtimes the caller has to name a matching one, or the build
        // is refused.
        return Run({"build", Utf8FromPath(AppDir()), "--runtime", Utf8FromPath(runtime), "-o",
                    output, "--webviewjs", Utf8FromPath(Input("page.js")), "--loader",
                    Utf8FromPath(Input(loader)), "--installer",
                    Utf8FromPath(Input("installer.exe"))});
    }

    // What a package made by Build should contain: the app's files below the folder that DirName
    // names, the four others at the root. The loader's entry name follows `target`, but its
    // content is read from loader.bin, so the result holds only for builds that used the default
    // loader.
    FileTree ExpectedArchive(Archive::RuntimeTarget target) const {
        FileTree expected = {
            {"vtl.ini", ToBytes(Settings)},
            {"vtl-webviewjs", ReadFile(Input("page.js"))},
            {std::string(Archive::LoaderEntryName(target)), ReadFile(Input("loader.bin"))},
            {"WebView2Installer.exe", ReadFile(Input("installer.exe"))},
        };
        for (const auto& [name, content] : appFiles_) {
            expected["www/" + name] = content;
        }
        return expected;
    }

    TemporaryFolder folder_;
    FileTree appFiles_;
    std::string out_;
    std::string err_;
};

TEST_F(VtlpackTest, BuildsListsAndExtractsByteForByte) {
    const std::string packaged = Path("packaged.exe");
    ASSERT_EQ(Build(ProbeProgram(), packaged), 0) << err_;
    const FileTree expected = ExpectedArchive(Archive::CurrentRuntimeTarget);

    ASSERT_EQ(Run({"list", packaged}), 0) << err_;
    for (const auto& [name, content] : expected) {
        // The two blanks before and the line end after pin down the whole name. Without them
        // "vtl.ini" would also be found at the end of a longer path.
        EXPECT_NE(out_.find("  " + name + "\n"), std::string::npos) << name;
    }
    EXPECT_NE(out_.find(std::to_string(expected.size()) + " entries"), std::string::npos) << out_;

    ASSERT_EQ(Run({"extract", packaged, Path("extracted")}), 0) << err_;
    const FileTree extracted = ReadTree(folder_ / "extracted");
    // The equal count rules out entries that nobody expected; the loop below finds missing or
    // altered ones. Both are needed to show that the trees are the same.
    EXPECT_EQ(extracted.size(), expected.size());
    for (const auto& [name, content] : expected) {
        const auto found = extracted.find(name);
        ASSERT_NE(found, extracted.end()) << name;
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing 10 MiB of bytes.
        EXPECT_TRUE(found->second == content) << name;
    }
}

// The packaged program opens the archive appended to its own file, as the
// runtime does at start.
TEST_F(VtlpackTest, ThePackagedProgramReadsItsOwnArchive) {
    const std::string packaged = Path("packaged.exe");
    ASSERT_EQ(Build(ProbeProgram(), packaged), 0) << err_;
    // The upper-case name shows that lookup ignores case, and the large file is read back whole by
    // the program itself.
    const struct {
        const char* entry;
        std::string expected;
    } cases[] = {
        {"WWW/MEDIA/LARGE.BIN", ToText(appFiles_.at("media/large.bin"))},
        {"www/Sub Folder/read me.txt", "a blank in both names"},
        {"vtl.ini", Settings},
    };
    for (const auto& c : cases) {
        const std::string output = Path("probe-output");
        EXPECT_EQ(RunProgram({packaged, c.entry, output}), 0) << c.entry;
        EXPECT_TRUE(ToText(ReadFile(PathFromUtf8(output))) == c.expected) << c.entry;
    }
    // A backslash does not stand for "/" in entry names, so this ends as "no such entry" even
    // though www/index.html is there.
    EXPECT_EQ(RunProgram({packaged, "www\\index.html", Path("probe-output")}), 5);
    EXPECT_EQ(RunProgram({Utf8FromPath(ProbeProgram()), "vtl.ini", Path("probe-output")}), 3)
        << "the runtime alone carries no archive";
}

TEST(PlainPatterns, MatchNamesInEveryFolderOrPathsFromTheAppFolder) {
    const struct {
        const char* pattern;
        const char* path;
        bool matches;
    } cases[] = {
        {"*.wasm", "app.wasm", true},
        {"*.wasm", "lib/py/app.wasm", true},
        {"*.wasm", "app.wasm.map", false},
        {"*.WASM", "app.wasm", false},
        {"media/*", "media/clip.webm", true},
        {"media/*", "media/sub/clip.webm", false},
        {"media/*", "other/media/clip.webm", false},
        {"media/**", "media/sub/clip.webm", true},
        {"**/*.mp4", "clip.mp4", true},
        {"**/*.mp4", "a/b/clip.mp4", true},
        {"a/**/b.txt", "a/b.txt", true},
        {"a/**/b.txt", "a/x/y/b.txt", true},
        {"clip-??.webm", "clip-01.webm", true},
        {"clip-??.webm", "clip-1.webm", false},
        {"media/?", "media/a", true},
        {"media?a", "media/a", false},
        {"index.html", "sub/index.html", true},
        {"", "index.html", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesPlainPattern(c.pattern, c.path), c.matches) << c.pattern << " " << c.path;
    }
    // Blanks and tabs separate the patterns in the settings. The key counts in [Package] only.
    EXPECT_EQ(ReadPlainPatterns("[Package]\nPlain= *.wasm \t media/** \n"),
              (std::vector<std::string>{"*.wasm", "media/**"}));
    EXPECT_TRUE(ReadPlainPatterns("[App]\nPlain=*.wasm\n").empty());
}

TEST_F(VtlpackTest, StoresTheFilesOfPlainPatternsUnencryptedAndTheRestEncrypted) {
    WriteFile(AppDir() / "vtl.ini", ToBytes(std::string(Settings) + "[Package]\nPlain=media/*\n"));
    const std::string packaged = Path("packaged.exe");
    ASSERT_EQ(Run({"build", Utf8FromPath(AppDir()), "--runtime", Utf8FromPath(ProbeProgram()), "-o",
                   packaged, "--loader", Utf8FromPath(Input("loader.bin")), "--plain", "*.css",
                   "--plain", "read me.*"}),
              0)
        << err_;
    Archive::TZipArchive zip;
    zip.SetPassword(std::string(Archive::ArchivePassword()));
    zip.SetStream(ReadFile(PathFromUtf8(packaged)));
    std::map<std::string, bool> encrypted;
    for (const Archive::ZipEntry& entry : zip.Entries()) {
        encrypted[entry.name] = entry.IsEncrypted();
    }
    // Being plain is the exception: the settings, the loader and even the empty file are
    // encrypted. The three plain entries come one each from the settings and the two options. No
    // installer or page script was given, so the map has no entry for them.
    const std::map<std::string, bool> expected = {
        {"vtl.ini", true},
        {std::string(Archive::LoaderEntryName(Archive::CurrentRuntimeTarget)), true},
        {"www/index.html", true},
        {"www/css/site.css", false},
        {"www/Sub Folder/read me.txt", false},
        {"www/donn\xC3\xA9"
         "es/\xC3\xA7\xC3\xA0 \xE2\x82\xAC.txt",
         true},
        {"www/empty.bin", true},
        {"www/media/large.bin", false},
    };
    EXPECT_EQ(encrypted, expected);
    // The runtime reads both kinds, a plain one as any other.
    for (const char* entry : {"www/css/site.css", "www/media/large.bin", "www/index.html"}) {
        const std::string output = Path("probe-output");
        EXPECT_EQ(RunProgram({packaged, entry, output}), 0) << entry;
        // Dropping the first four characters, "www/", turns the entry's name into the key used in
        // `appFiles_`.
        EXPECT_TRUE(ReadFile(PathFromUtf8(output)) == appFiles_.at(std::string(entry).substr(4)))
            << entry;
    }
}

// The archive is an ordinary ZIP file: Info-ZIP's unzip checks every entry
// of it with the archive password.
TEST_F(VtlpackTest, InfoZipAcceptsTheArchive) {
    if constexpr (Platform::IsWindows) {
        GTEST_SKIP() << "Info-ZIP runs on the build machine only";
    }
    const std::string packaged = Path("packaged.exe");
    ASSERT_EQ(Build(ProbeProgram(), packaged), 0) << err_;
    // The archive is cut out into a file of its own first, so that unzip sees a ZIP file without a
    // program in front.
    Archive::TExeUtils(packaged).ExtractZipFromExe(Path("archive.zip"));
    // "-t" makes unzip decrypt and check the entries without writing them, and "-qq" silences it.
    // Its exit code is 0 only if they all pass. Where unzip is not installed the shell reports a
    // failure, and so does the test.
    EXPECT_EQ(RunProgram({"unzip", "-tqq", "-P", std::string(Archive::ArchivePassword()),
                          Path("archive.zip")}),
              0);
}

// Starts the real executable, which also covers what RunVtlpack alone cannot: that arguments
// arrive through the command line and that the result becomes the process's exit code.
TEST_F(VtlpackTest, TheVtlpackProgramRoundTrips) {
    const std::string vtlpack = Utf8FromPath(VtlpackProgram());
    const std::string packaged = Path("packaged.exe");
    ASSERT_EQ(RunProgram({vtlpack, "build", Utf8FromPath(AppDir()), "--runtime",
                          Utf8FromPath(ProbeProgram()), "-o", packaged, "--loader",
                          Utf8FromPath(Input("loader.bin"))}),
              0);
    ASSERT_EQ(RunProgram({vtlpack, "list", packaged}), 0);
    ASSERT_EQ(RunProgram({vtlpack, "extract", packaged, Path("extracted")}), 0);
    const FileTree extracted = ReadTree(folder_ / "extracted");
    // The two extra files are vtl.ini and the loader, as neither an installer nor a page script
    // was given.
    EXPECT_EQ(extracted.size(), appFiles_.size() + 2);
    for (const auto& [name, content] : appFiles_) {
        EXPECT_TRUE(extracted.count("www/" + name) == 1 && extracted.at("www/" + name) == content)
            << name;
    }
    // A command that fails ends with 1, one that is not understood with 2.
    EXPECT_EQ(RunProgram({vtlpack, "list", Path("missing.exe")}), 1);
    EXPECT_EQ(RunProgram({vtlpack, "frobnicate"}), 2);
}

TEST_F(VtlpackTest, RefusesWhatItCannotBuildAndLeavesNoOutput) {
    const std::string output = Path("out/packaged.exe");
    // Made beforehand and empty. Every case that gets as far as an output name aims into this
    // folder, so finding it empty after each case shows that neither the output nor a temporary
    // file was left behind.
    fs::create_directories(folder_ / "out");
    const std::string app = Utf8FromPath(AppDir());
    const std::string probe = Utf8FromPath(ProbeProgram());
    // Rewrites the same file on every call. That is why the cases below hold functions and not
    // finished argument lists: built all at once, every case would find the text of the last one.
    auto settingsFile = [&](const char* text) {
        WriteFile(folder_ / "settings.ini", ToBytes(text));
        return Path("settings.ini");
    };
    // Must be built before the cases run, since one of them deletes the app's vtl.ini, which this
    // build reads.
    ASSERT_EQ(Build(ProbeProgram(), Path("already.exe")), 0) << err_;
    WriteFile(folder_ / "text.exe", ToBytes("just text"));
    const std::string templateRuntime = Utf8FromPath(TemplateRuntime());
    // This runtime sits in a folder of its own because a build without --loader takes an engine
    // library lying beside the runtime. Here there is none to find.
    fs::create_directories(folder_ / "lone");
    WriteFile(folder_ / "lone" / "runtime", MakeLinuxRuntime());
    const std::string loneLinuxRuntime = Path("lone/runtime");
    const std::string ownLoader = Utf8FromPath(Input("loader.bin"));
    // Puts the runtime at index 3, as the lists written out below do. The loop that adds a missing
    // loader reads it from there.
    auto build = [&](const std::string& runtime, std::vector<std::string> more) {
        std::vector<std::string> arguments = {"build", app,    "--runtime", runtime,
                                              "-o",    output, "--ini",     settingsFile(Settings)};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };

    const struct {
        const char* what;
        std::function<std::vector<std::string>()> arguments;
        int code;
        const char* message;
        bool withoutLoader = false;
    } cases[] = {
        {"missing app folder",
         [&] {
             return std::vector<std::string>{"build", Path("nowhere"), "--runtime", probe,
                                             "-o",    output};
         },
         1, "does not exist"},
        {"no ID",
         [&] {
             return std::vector<std::string>{
                 "build", app,    "--runtime", probe,
                 "-o",    output, "--ini",     settingsFile("[App]\nName=x\nDirName=www\n")};
         },
         1, "lack ID in section [App]"},
        {"no Name",
         [&] {
             return std::vector<std::string>{
                 "build", app,    "--runtime", probe,
                 "-o",    output, "--ini",     settingsFile("[App]\nID=x\nDirName=www\n")};
         },
         1, "lack Name"},
        {"empty DirName",
         [&] {
             return std::vector<std::string>{
                 "build", app,    "--runtime", probe,
                 "-o",    output, "--ini",     settingsFile("[App]\nID=x\nName=y\nDirName=\n")};
         },
         1, "lack DirName"},
        {"keys outside [App]",
         [&] {
             return std::vector<std::string>{
                 "build",     app,
                 "--runtime", probe,
                 "-o",        output,
                 "--ini",     settingsFile("ID=x\n[Other]\nName=y\nDirName=www\n")};
         },
         1, "lack ID, Name, DirName"},
        {"DirName leaving the archive",
         [&] {
             return std::vector<std::string>{
                 "build",     app,
                 "--runtime", probe,
                 "-o",        output,
                 "--ini",     settingsFile("[App]\nID=x\nName=y\nDirName=../www\n")};
         },
         1, "is not a folder name"},
        {"no settings at all",
         [&] {
             // The file stays deleted for the rest of the table, so any later case that needs
             // settings has to pass --ini.
             fs::remove(AppDir() / "vtl.ini");
             return std::vector<std::string>{"build", app, "--runtime", probe, "-o", output};
         },
         1, "has no vtl.ini"},
        {"unreadable loader",
         [&] {
             return std::vector<std::string>{"build",     app,
                                             "--runtime", probe,
                                             "-o",        output,
                                             "--ini",     settingsFile(Settings),
                                             "--loader",  Path("missing.dll")};
         },
         1, "cannot read the loader library"},
        {"runtime already packaged",
         [&] {
             return std::vector<std::string>{"build", app,    "--runtime", Path("already.exe"),
                                             "-o",    output, "--ini",     settingsFile(Settings)};
         },
         1, "already carries an archive"},
        {"runtime not an executable",
         [&] {
             return std::vector<std::string>{"build", app,    "--runtime", Path("text.exe"),
                                             "-o",    output, "--ini",     settingsFile(Settings)};
         },
         1, "is not a PE or ELF executable"},
        {"bad icon",
         [&] {
             WriteFile(folder_ / "bad.ico", ToBytes("MZ not an icon"));
             return std::vector<std::string>{"build",     app,
                                             "--runtime", probe,
                                             "-o",        output,
                                             "--ini",     settingsFile(Settings),
                                             "--icon",    Path("bad.ico")};
         },
         1, "Icon file is invalid"},
        {"product name longer than its room",
         [&] {
             // 256 characters do not fit the room the template's version resource has for this
             // text. The build refuses such a name instead of cutting it.
             return std::vector<std::string>{"build",
                                             app,
                                             "--runtime",
                                             Utf8FromPath(TemplateRuntime()),
                                             "-o",
                                             output,
                                             "--product-name",
                                             std::string(256, 'p'),
                                             "--ini",
                                             settingsFile(Settings)};
         },
         1, "ProductName \"ppp"},
        {"desktop entry for a Windows runtime",
         [&] {
             return std::vector<std::string>{"build",
                                             app,
                                             "--runtime",
                                             Utf8FromPath(TemplateRuntime()),
                                             "-o",
                                             output,
                                             "--desktop-entry",
                                             "--ini",
                                             settingsFile(Settings)};
         },
         1, "for Linux runtimes only"},
        {"output name the system refuses",
         [&] {
             // "<" is forbidden in Windows file names. On Linux, 300 characters are more than the
             // 255 bytes that common file systems allow for a name.
             const std::string name = Platform::IsWindows ? "a<b.exe" : std::string(300, 'n');
             return std::vector<std::string>{"build",     app,
                                             "--runtime", probe,
                                             "-o",        Path(("out/" + name).c_str()),
                                             "--ini",     settingsFile(Settings)};
         },
         1, "is not a valid file name"},
        {"missing output",
         [&] {
             // The only usage error in the table, hence exit code 2; the others are refusals with
             // code 1.
             return std::vector<std::string>{"build", app, "--runtime", probe};
         },
         2, "needs -o OUT"},
        {"vtlpack itself as the runtime", [&] { return build(Utf8FromPath(VtlpackProgram()), {}); },
         1, "is not a Vantrel runtime: give --runtime the VantrelRuntime"},
        {"a library as the runtime",
         [&] {
             return build(Utf8FromPath(Input("loader.bin")), {"--loader", probe});
         },
         1, "is a library, not a Vantrel runtime: were --runtime and --loader swapped?"},
        {"the runtime as the loader",
         [&] {
             return build(probe, {"--loader", probe});
         },
         1, "is a Vantrel runtime: were --runtime and --loader swapped?"},
        {"text as the loader",
         [&] {
             return build(probe, {"--loader", Path("text.exe")});
         },
         1, "is not a library at all"},
        {"a DLL for a Linux runtime",
         [&] {
             // Whether a file is a DLL or an ELF library is read from its bytes, so the cases with
             // made-up runtimes work the same on either system.
             return build(loneLinuxRuntime, {"--loader", Utf8FromPath(Input("win64.dll"))});
         },
         1, "is not an engine library for this Linux runtime"},
        {"a program for a Linux runtime",
         [&] {
             return build(loneLinuxRuntime, {"--loader", loneLinuxRuntime});
         },
         1, "were --runtime and --loader swapped?"},
        {"a Linux runtime without its engine library", [&] { return build(loneLinuxRuntime, {}); },
         1, "a Linux runtime needs its engine library", true},
        {"an x86 DLL for an x64 runtime",
         [&] {
             return build(templateRuntime, {"--loader", Utf8FromPath(Input("win32.dll"))});
         },
         1, "is not a x64 DLL, as this x64 Windows runtime needs"},
        {"an engine library for a Windows runtime",
         [&] {
             return build(templateRuntime, {"--loader", Utf8FromPath(Input("engine.so"))});
         },
         1, "is not a x64 DLL"},
        {"a Windows runtime without a loader", [&] { return build(templateRuntime, {}); }, 1,
         "a Windows runtime needs the WebView2 loader library: give --loader", true},
        {"a start page that is not there",
         [&] {
             // The message repeats the setting as written, query included. The sample app has an
             // index.html but no start.html.
             return std::vector<std::string>{"build",
                                             app,
                                             "--runtime",
                                             probe,
                                             "-o",
                                             output,
                                             "--ini",
                                             settingsFile("[App]\nID=x\nName=y\nDirName=w\n"
                                                          "IndexHtml=start.html?x=1\n")};
         },
         1, "the start page \"start.html?x=1\" is not in"},
        {"an ID the runtime refuses",
         [&] {
             return std::vector<std::string>{
                 "build", app,    "--runtime", probe,
                 "-o",    output, "--ini",     settingsFile("[App]\nID=a/b\nName=y\nDirName=w\n")};
         },
         1, "the ID \"a/b\" cannot name the app's data folder"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.arguments();
        // A case that names no loader gets one that fits its runtime.
        if (!c.withoutLoader && arguments.size() > 3 &&
            std::ranges::find(arguments, "--loader") == arguments.end()) {
            arguments.push_back("--loader");
            // The template is an x64 Windows runtime and takes the x64 DLL on either system. The
            // other runtimes in need of a loader here belong to this build's target.
            arguments.push_back(arguments[3] == templateRuntime ? Utf8FromPath(Input("win64.dll"))
                                                                : ownLoader);
        }
        EXPECT_EQ(Run(arguments), c.code) << c.what;
        EXPECT_NE(err_.find(c.message), std::string::npos) << c.what << ": " << err_;
        EXPECT_TRUE(fs::is_empty(folder_ / "out")) << c.what << " left files behind";
    }
}

TEST_F(VtlpackTest, AFailedBuildLeavesAnExistingOutputUntouched) {
    ASSERT_EQ(Build(ProbeProgram(), Path("already.exe")), 0) << err_;
    WriteFile(folder_ / "out.exe", ToBytes("previous build"));
    // An already packaged program is refused as a runtime. The old output must survive that, which
    // rules out truncating the file before the inputs are checked. The build after it shows that
    // an existing output is replaced once all is well.
    EXPECT_EQ(Build(folder_ / "already.exe", Path("out.exe")), 1);
    EXPECT_EQ(ToText(ReadFile(folder_ / "out.exe")), "previous build");
    EXPECT_EQ(Build(ProbeProgram(), Path("out.exe")), 0) << err_;
    EXPECT_EQ(Run({"list", Path("out.exe")}), 0) << err_;
}

TEST_F(VtlpackTest, SettingsGivenApartLeaveTheAppsVtlIniAnAppFile) {
    // The lower-case section and keys are accepted, and DirName may name a folder within a folder.
    WriteFile(folder_ / "other.ini", ToBytes("[app]\nid=other\nname=Other\ndirname=site/pages\n"));
    ASSERT_EQ(Run({"build", Utf8FromPath(AppDir()), "--runtime", Utf8FromPath(ProbeProgram()), "-o",
                   Path("packaged.exe"), "--ini", Path("other.ini"), "--loader",
                   Utf8FromPath(Input("loader.bin"))}),
              0)
        << err_;
    ASSERT_EQ(Run({"extract", Path("packaged.exe"), Path("extracted")}), 0) << err_;
    const FileTree extracted = ReadTree(folder_ / "extracted");
    // The given settings go to the archive's root byte for byte. The app's own vtl.ini is then an
    // ordinary file and lands with the others under site/pages.
    EXPECT_EQ(ToText(extracted.at("vtl.ini")), "[app]\nid=other\nname=Other\ndirname=site/pages\n");
    EXPECT_EQ(ToText(extracted.at("site/pages/vtl.ini")), Settings);
    EXPECT_EQ(extracted.count("site/pages/index.html"), 1u);
}

TEST_F(VtlpackTest, StoresTheLoaderUnderTheNameTheRuntimeExpects) {
    WriteFile(folder_ / "linux-runtime", MakeLinuxRuntime());
    // The entry's name follows from the kind of runtime and not from the name of the file given:
    // win64.dll is stored as WebView2LoaderWin64.dll.
    const struct {
        const char* what;
        fs::path runtime;
        const char* loader;
        const char* loaderName;
    } cases[] = {
        {"PE32", TemplateRuntime32(), "win32.dll", "WebView2LoaderWin32.dll"},
        {"PE32+", TemplateRuntime(), "win64.dll", "WebView2LoaderWin64.dll"},
        {"ELF64", folder_ / "linux-runtime", "engine.so",
         Archive::LinuxEngineLibraryEntryName.data()},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Build(c.runtime, Path("packaged"), c.loader), 0) << c.what << ": " << err_;
        ASSERT_EQ(Run({"list", Path("packaged")}), 0) << err_;
        EXPECT_NE(out_.find(std::string("  ") + c.loaderName + "\n"), std::string::npos) << c.what;
    }
}

TEST_F(VtlpackTest, GivesAWindowsRuntimeItsIconAndTextsBeforeTheArchive) {
    const Bytes icon = MakeIconFile({{16, 300}, {32, 900}, {48, 2000}});
    WriteFile(AppDir() / "art" / "app.ico", icon);
    // The icon's path counts from the app folder. CompanyName is also given as an option below,
    // which wins. Comments stands here alone and is kept.
    WriteFile(AppDir() / "vtl.ini",
              ToBytes(std::string(Settings) + "[Package]\nIcon=art/app.ico\nCompanyName=From "
                                              "settings\nComments=Kept\n"));
    const std::string packaged = Path("packaged.exe");
    // 65535 is the largest number a 16-bit part of a version can hold, so the product version
    // tests the upper end of all four parts.
    ASSERT_EQ(Run({"build", Utf8FromPath(AppDir()), "--runtime", Utf8FromPath(TemplateRuntime()),
                   "-o", packaged, "--loader", Utf8FromPath(Input("win64.dll")), "--company-name",
                   "From the option", "--product-name", "Demo Product", "--file-version",
                   "1.10.0.0", "--product-version", "65535.65535.65535.65535"}),
              0)
        << err_;
    EXPECT_NE(out_.find(" MB\n"), std::string::npos) << "the summary gives the size: " << out_;

    const Bytes stamped = ReadFile(PathFromUtf8(packaged));
    const auto resources = Archive::TPeResources::Read(stamped);
    const auto* group = resources.Find(Archive::ResourceType::GroupIcon,
                                       Archive::ResourceNameFrom("MAINICON"), 1033);
    ASSERT_NE(group, nullptr);
    // An icon group is a header of 6 bytes and 14 bytes for each image. Three images make 48, so
    // this shows that all of them were taken over.
    EXPECT_EQ(group->Data.size(), 6u + 3 * 14);
    const auto* version = resources.Find(Archive::ResourceType::Version, std::uint16_t{1}, 0);
    ASSERT_NE(version, nullptr);
    // Reads a version text from the resource. The texts are UTF-16 and `room` counts their units,
    // so index i lies 2 * i bytes in. Just the low byte of each unit is kept, which is enough for
    // characters below U+0100. A key that is not there gives an empty string, the same as an empty
    // text.
    const auto text = [&](std::string_view key) {
        const std::string_view path[] = {"StringFileInfo", "040904E4", key};
        const auto slot = Archive::FindVersionText(version->Data, path);
        std::string value;
        for (std::size_t i = 0; slot && i < slot->room; ++i) {
            const auto unit = std::to_integer<char>(version->Data[slot->offset + 2 * i]);
            if (unit == 0) {
                break;
            }
            value += unit;
        }
        return value;
    };
    EXPECT_EQ(text("CompanyName"), "From the option");
    EXPECT_EQ(text("Comments"), "Kept");
    EXPECT_EQ(text("ProductName"), "Demo Product");
    // Settings without a byte-order mark are ANSI text on Windows: there the
    // name's two UTF-8 bytes are two characters.
    EXPECT_EQ(text("FileDescription"), Platform::IsWindows ? "D\xC3\xA9mo" : "D\xE9mo");
    EXPECT_EQ(text("InternalName"), "com.example.demo");
    EXPECT_EQ(text("OriginalFilename"), "packaged.exe");
    EXPECT_EQ(text("FileVersion"), "1.10.0.0");
    EXPECT_EQ(text("ProductVersion"), "65535.65535.65535.65535");
    EXPECT_EQ(text("LegalCopyright"), "");
    // Windows shows the fixed part's numbers as the file's version.
    using Archive::FixedVersionKind;
    EXPECT_EQ(Archive::ReadFixedVersion(version->Data, FixedVersionKind::File),
              (Archive::FixedVersion{1, 10, 0, 0}));
    EXPECT_EQ(Archive::ReadFixedVersion(version->Data, FixedVersionKind::Product),
              (Archive::FixedVersion{65535, 65535, 65535, 65535}));

    // The archive starts where the stamped image ends.
    ASSERT_EQ(Run({"extract", packaged, Path("extracted")}), 0) << err_;
    const FileTree extracted = ReadTree(folder_ / "extracted");
    // Stamping can change the size of the program part, so reading an entry back shows that the
    // archive is still found behind it.
    EXPECT_TRUE(extracted.at("www/index.html") == appFiles_.at("index.html"));
    EXPECT_EQ(extracted.count("vtl-icon.ico"), 0u) << "Windows runtimes carry it themselves";

    // Without an icon of its own the app shows the runtime's.
    WriteFile(AppDir() / "vtl.ini", ToBytes(Settings));
    ASSERT_EQ(Build(TemplateRuntime(), Path("plain.exe"), "win64.dll"), 0) << err_;
    // Returns a copy of the group's bytes, since the resource tree they belong to ends with the
    // call.
    const auto iconGroup = [](const Bytes& exe) {
        const auto tree = Archive::TPeResources::Read(exe);
        const auto* found = tree.Find(Archive::ResourceType::GroupIcon,
                                      Archive::ResourceNameFrom("MAINICON"), 1033);
        return found != nullptr ? found->Data : std::vector<std::byte>{};
    };
    const auto runtimeGroup = iconGroup(ReadFile(TemplateRuntime()));
    // Guards the comparison below, which two missing groups would pass as two empty lists.
    EXPECT_FALSE(runtimeGroup.empty());
    EXPECT_EQ(iconGroup(ReadFile(PathFromUtf8(Path("plain.exe")))), runtimeGroup);
}

TEST_F(VtlpackTest, ALinuxRuntimeCarriesTheIconAndGetsADesktopEntry) {
    const Bytes icon = MakeIconFile({{32, 500}});
    WriteFile(Input("app.ico"), icon);
    // Without --loader, the engine library beside the runtime is packed.
    WriteFile(folder_ / "runtime", MakeLinuxRuntime());
    // Must carry exactly this name and lie in the runtime's folder, as no --loader is passed.
    WriteFile(folder_ / std::string(Archive::LinuxEngineLibraryEntryName), MakeElfLibrary());
    WriteFile(AppDir() / "vtl.ini",
              ToBytes(std::string(Settings) + "[Package]\nFileDescription=Says \"hi\"\n"));
    fs::create_directories(folder_ / "out dir");
    // The blank and the "$" are there for the desktop entry's Exec line, where both matter.
    const fs::path packaged = folder_ / "out dir" / "demo$app";
    ASSERT_EQ(
        Run({"build", Utf8FromPath(AppDir()), "--runtime", Path("runtime"), "-o",
             Utf8FromPath(packaged), "--icon", Utf8FromPath(Input("app.ico")), "--desktop-entry"}),
        0)
        << err_;
    ASSERT_EQ(Run({"extract", Utf8FromPath(packaged), Path("extracted")}), 0) << err_;
    const FileTree extracted = ReadTree(folder_ / "extracted");
    EXPECT_TRUE(extracted.at("vtl-icon.ico") == icon);
    EXPECT_TRUE(extracted.at(std::string(Archive::LinuxEngineLibraryEntryName)) ==
                MakeElfLibrary());

    // The icon and the desktop entry are written beside the program and take its name with their
    // own endings.
    const fs::path iconBeside = folder_ / "out dir" / "demo$app.ico";
    EXPECT_TRUE(ReadFile(iconBeside) == icon);
    const std::string entry = ToText(ReadFile(folder_ / "out dir" / "demo$app.desktop"));
    // The name is taken from the settings reader and not spelled out, because the é reads
    // differently on the two systems.
    EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\nName=" +
                         ReadRequiredSettings(Settings).name + "\n"),
              std::string::npos)
        << entry;
    if constexpr (!Platform::IsWindows) {
        // Quoted, "$" escaped inside the quotes, that backslash escaped again.
        std::string exec = Utf8FromPath(packaged);
        // Turns "demo$app" into "demo\\$app" with two backslashes. Only the first "$" is replaced,
        // so the path of the temporary folder must not contain one.
        exec.replace(exec.find('$'), 1, "\\\\$");
        EXPECT_NE(entry.find("Exec=\"" + exec + "\"\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find("Icon=" + Utf8FromPath(iconBeside) + "\n"), std::string::npos)
            << entry;
    }
    // The description needs no quoting here, so its quotation marks stay as they are.
    EXPECT_NE(entry.find("Comment=Says \"hi\"\n"), std::string::npos) << entry;
}

// What the app would run without is packed, with a warning that says what
// to do about it.
TEST_F(VtlpackTest, WarnsOfUnknownKeysAndAMissingInstaller) {
    // Mixes misspelled keys with cases that must stay quiet: "width" is a known key in lower case,
    // and the same "Widht" in [Other] is not looked at. "Colour" resembles no known key closely
    // enough, so its warning suggests none.
    WriteFile(folder_ / "warned.ini",
              ToBytes(std::string(Settings) +
                      "Widht=300\nwidth=400\nAllowDebg=1\nColour=red\n[Package]\n"
                      "FileVersoin=2.0\nIcn=x.ico\n[Other]\nWidht=1\n"));
    const std::string templateRuntime = Utf8FromPath(TemplateRuntime());
    // The output is a Windows program on either system, so the warning about the installer is
    // expected on both.
    ASSERT_EQ(Run({"build", Utf8FromPath(AppDir()), "--runtime", templateRuntime, "-o",
                   Path("warned.exe"), "--ini", Path("warned.ini"), "--loader",
                   Utf8FromPath(Input("win64.dll"))}),
              0)
        << err_;
    for (const char* warning : {
             "warning: [App] has no key \"Widht\"; it is ignored (did you mean \"Width\"?)\n",
             "warning: [App] has no key \"AllowDebg\"; it is ignored (did you mean "
             "\"AllowDebug\"?)\n",
             "warning: [App] has no key \"Colour\"; it is ignored\n",
             "warning: [Package] has no key \"FileVersoin\"; it is ignored (did you mean "
             "\"FileVersion\"?)\n",
             "warning: [Package] has no key \"Icn\"; it is ignored (did you mean \"Icon\"?)\n",
             "warning: no --installer: where the WebView2 runtime is missing, users are offered "
             "its installation and, after Accept, told \"You cancel the installation",
         }) {
        EXPECT_NE(err_.find(warning), std::string::npos) << warning << "\nin:\n" << err_;
    }
    EXPECT_EQ(err_.find("\"width\""), std::string::npos) << "known in any case: " << err_;
    EXPECT_EQ(err_.find("[Other]"), std::string::npos) << "the runtime reads no other section";
    EXPECT_EQ(Run({"list", Path("warned.exe")}), 0) << err_;

    // An installer, or an app that says it offers none, needs no warning.
    const struct {
        // The first case uses the ordinary settings and adds an installer. The second adds
        // nothing, and EdgeInstaller=0 in its settings is what silences the warning.
        const char* settings;
        std::vector<std::string> more;
    } quiet[] = {
        {Settings, {"--installer", Utf8FromPath(Input("installer.exe"))}},
        {"[App]\nID=x\nName=y\nDirName=w\nEdgeInstaller=0\n", {}},
    };
    for (const auto& c : quiet) {
        WriteFile(folder_ / "quiet.ini", ToBytes(c.settings));
        std::vector<std::string> arguments = {"build",     Utf8FromPath(AppDir()),
                                              "--runtime", templateRuntime,
                                              "-o",        Path("quiet.exe"),
                                              "--ini",     Path("quiet.ini"),
                                              "--loader",  Utf8FromPath(Input("win64.dll"))};
        arguments.insert(arguments.end(), c.more.begin(), c.more.end());
        ASSERT_EQ(Run(arguments), 0) << err_;
        EXPECT_EQ(err_.find("warning"), std::string::npos) << c.settings << ": " << err_;
    }
}

TEST_F(VtlpackTest, HelpAndVersionAnswerWithoutAnError) {
    // Help is answered before anything else is checked: "build APPDIR -h" names a folder that does
    // not exist and lacks a runtime and an output, yet it succeeds.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"},
                                                      {"-h"},
                                                      {"help"},
                                                      {"help", "build"},
                                                      {"build", "--help"},
                                                      {"build", "APPDIR", "-h"}}) {
        EXPECT_EQ(Run(arguments), 0) << arguments.back();
        EXPECT_TRUE(out_.starts_with("usage:\n  vtlpack build APPDIR")) << out_;
        EXPECT_EQ(err_, "");
    }
    EXPECT_EQ(Run({"--version"}), 0);
    // "vtlpack " has eight characters, so index 8 is the first of the version and must be a digit.
    // The size test comes first to keep that index within the text.
    EXPECT_TRUE(out_.starts_with("vtlpack ") && out_.size() > 9 && std::isdigit(out_[8]) != 0)
        << out_;
    EXPECT_EQ(RunProgram({Utf8FromPath(VtlpackProgram()), "build", "--help"}), 0);
}

// `vtlpack run` checks what it would start as a build checks what it packs,
// and starts nothing it refuses.
TEST_F(VtlpackTest, RunRefusesWhatCouldNotRunAndPlansTheRestWithAbsolutePaths) {
    const std::string app = Utf8FromPath(AppDir());
    const std::string probe = Utf8FromPath(ProbeProgram());
    const std::string loader = Utf8FromPath(Input("loader.bin"));
    WriteFile(folder_ / "bare" / "index.html", ToBytes("<p>no settings</p>"));
    WriteFile(folder_ / "nostart" / "vtl.ini", ToBytes("[App]\nID=a.b\nName=N\nDirName=www\n"));
    WriteFile(folder_ / "lone" / "runtime", MakeLinuxRuntime());
    // A runtime of the system the test is not running on: `run` has to start the program here,
    // while `build` may pack either kind.
    const std::string otherSystem =
        Platform::IsWindows ? Path("lone/runtime") : Utf8FromPath(TemplateRuntime());
    // Exit code 2 stands for a command line that is not understood, 1 for one that is understood
    // but refused. The last case differs by system: on Linux its runtime passes and the Windows
    // DLL is what gets refused, on Windows the runtime itself is.
    const struct {
        std::vector<std::string> arguments;
        int code;
        const char* message;
    } cases[] = {
        {{"run"}, 2, "run needs the app folder"},
        {{"run", app, "--bogus"}, 2, "unknown option --bogus"},
        {{"run", app, app}, 2, "unexpected argument"},
        {{"run", app, "--runtime"}, 2, "--runtime needs a value"},
        {{"run", Path("nowhere"), "--runtime", probe}, 1, "does not exist"},
        {{"run", Path("bare"), "--runtime", probe}, 1, "has no vtl.ini"},
        {{"run", Path("nostart"), "--runtime", probe, "--loader", loader}, 1, "index.html"},
        {{"run", app}, 1, "no runtime beside vtlpack"},
        {{"run", app, "--runtime", Utf8FromPath(Input("installer.exe"))},
         1,
         "is not a PE or ELF executable"},
        {{"run", app, "--runtime", otherSystem, "--loader", loader}, 1, "is for another system"},
        {{"run", app, "--runtime", Path("lone/runtime"), "--loader",
          Utf8FromPath(Input("win64.dll"))},
         1,
         Platform::IsWindows ? "is for another system" : "loader"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.arguments), c.code) << c.message;
        EXPECT_NE(err_.find(c.message), std::string::npos) << c.message << ": " << err_;
        // This line would announce a started program, so its absence shows that the refusal came
        // first.
        EXPECT_EQ(err_.find("vtlpack: running"), std::string::npos) << c.message;
    }

    std::ostringstream out;
    std::ostringstream err;
    Console console{out, err, false};
    // Asks for the plan alone, so nothing is started. The app folder is given with a trailing
    // slash and the runtime relative to the current folder; the plan must come back with both made
    // absolute and normal.
    const RunPlan plan = PlanAppFolderRun({PathFromUtf8(app + "/"),
                                           ProbeProgram().lexically_relative(fs::current_path()),
                                           PathFromUtf8(loader)},
                                          console);
    EXPECT_EQ(plan.appDir, AppDir().lexically_normal());
    EXPECT_TRUE(plan.runtime.is_absolute());
    // Compares the files and not the spelling, as the path made absolute again may be written
    // differently.
    EXPECT_TRUE(fs::equivalent(plan.runtime, ProbeProgram()));
    EXPECT_EQ(plan.loader, Input("loader.bin"));
    EXPECT_EQ(err.str(), "");
}

// A starter app builds as it is, without a warning, and init overwrites
// nothing.
TEST_F(VtlpackTest, InitWritesAStarterAppThatBuilds) {
    // The blank and the capitals show how the settings are derived from the folder's name: Name
    // keeps "My Notes", while the ID takes it in lower case with a hyphen, com.example.my-notes.
    const fs::path starter = folder_ / "My Notes";
    ASSERT_EQ(Run({"init", Utf8FromPath(starter)}), 0) << err_;
    const FileTree written = ReadTree(starter);
    for (const char* name : {"index.html", "main.js", "vtl.ini", "jsconfig.json", "vtl.d.ts"}) {
        EXPECT_EQ(written.count(name), 1u) << name;
    }
    const std::string settings = ToText(written.at("vtl.ini"));
    EXPECT_NE(settings.find("ID=com.example.my-notes\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Name=My Notes\n"), std::string::npos) << settings;
    EXPECT_TRUE(ToText(written.at("main.js")).starts_with("// @ts-check\n"));
    EXPECT_NE(ToText(written.at("vtl.d.ts")).find("declare namespace Vtl"), std::string::npos);
    EXPECT_NE(ToText(written.at("jsconfig.json")).find("\"files\": [\"vtl.d.ts\"]"),
              std::string::npos);

    // The starter's settings give version texts, which a Windows runtime
    // takes into its version resource.
    const fs::path runtime = Platform::IsWindows ? TemplateRuntime() : ProbeProgram();
    // The installer is passed to avoid the warning about a missing one, since the test wants the
    // starter's own settings to cause none.
    ASSERT_EQ(Run({"build", Utf8FromPath(starter), "--runtime", Utf8FromPath(runtime), "-o",
                   Path("starter.exe"), "--loader", Utf8FromPath(Input("loader.bin")),
                   "--installer", Utf8FromPath(Input("installer.exe"))}),
              0)
        << err_;
    EXPECT_EQ(err_.find("warning"), std::string::npos) << err_;

    // A folder holding just one file already counts as taken. The count afterwards shows that init
    // added nothing, and the next call names an existing file as the folder.
    WriteFile(folder_ / "taken" / "keep.txt", ToBytes("mine"));
    EXPECT_EQ(Run({"init", Path("taken")}), 1);
    EXPECT_NE(err_.find("is not an empty folder"), std::string::npos) << err_;
    EXPECT_EQ(ReadTree(folder_ / "taken").size(), 1u);
    EXPECT_EQ(Run({"init", Path("taken/keep.txt")}), 1);
    EXPECT_EQ(Run({"init"}), 2);
}

TEST_F(VtlpackTest, ExtractKeepsEveryEntryInsideTheTargetFolder) {
    // Made by hand, since the packager takes its entry names from real files and would not write
    // names like these.
    Bytes packaged = MakePe({.sections = {{0x400, 0x200}}});
    std::ostringstream archive;
    Archive::TZipWriter writer(archive, {.password = std::string(Archive::ArchivePassword())});
    // Five of the seven are refused: the climbing one, the absolute one, the one with backslashes,
    // the one with a drive and the one starting with "./". What remains is the folder "fine/" and
    // the file in it. Names with backslashes or a drive are refused on Linux too, where they could
    // be ordinary file names.
    for (const char* name : {"../escaped.txt", "/absolute.txt", "a\\..\\..\\back.txt",
                             "C:/drive.txt", "fine/inside.txt", "fine/", "./dot.txt"}) {
        writer.AddEntry(name, ToBytes("content"));
    }
    writer.Finish();
    const Bytes archiveBytes = ToBytes(archive.str());
    packaged.insert(packaged.end(), archiveBytes.begin(), archiveBytes.end());
    WriteFile(folder_ / "hostile.exe", packaged);

    // The target lies two levels deep, so an entry that climbed out by one would land in "target",
    // still inside the test's folder, where the scan below would see it. One refused entry is
    // enough for exit code 1, though the good ones are written.
    EXPECT_EQ(Run({"extract", Path("hostile.exe"), Path("target/inner")}), 1);
    EXPECT_NE(err_.find("5 of 7 entries not extracted"), std::string::npos) << err_;
    const FileTree written = ReadTree(folder_.Path());
    EXPECT_EQ(written.count("target/inner/fine/inside.txt"), 1u);
    for (const auto& [name, content] : written) {
        // These are the places where files may be: the hand-made program, the target and what
        // SetUp wrote. Any other name is an entry that got out.
        EXPECT_TRUE(name == "hostile.exe" || name.starts_with("target/inner/") ||
                    name.starts_with("app/") || name.starts_with("inputs/"))
            << name;
    }
}

// Archives no packager writes, made from one of ours by rewriting its
// central directory.
struct CentralDirectory {
    Bytes before; // the entries' records
    Bytes headers;
    Bytes end; // the end-of-directory record
};

// Expects the 22-byte end record to be the last thing in the file, so the archive must have no
// comment. The record gives the directory's size at offset 12 and its start at 16, both
// little-endian.
CentralDirectory SplitArchive(const Bytes& zip) {
    const std::size_t end = zip.size() - 22;
    auto u32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        // Goes from the highest byte down: the bytes 10 27 00 00 become 0x2710, which is 10000.
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | std::to_integer<std::uint32_t>(zip[at + i]);
        }
        return value;
    };
    const std::size_t offset = u32(end + 16);
    const std::size_t size = u32(end + 12);
    return {Bytes(zip.begin(), zip.begin() + offset),
            Bytes(zip.begin() + offset, zip.begin() + offset + size),
            Bytes(zip.begin() + end, zip.end())};
}

// Writes the low byte first, the order ZIP uses for its numbers.
void PutU16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::byte>(value & 0xFF);
    bytes[at + 1] = static_cast<std::byte>(value >> 8);
}

// `count` entries named "a", "b", ... whose headers all point at the one
// record of a 100 KB entry.
Bytes ArchiveSharingOneRecord(std::size_t count) {
    const CentralDirectory zip =
        SplitArchive(MakeZip({{"x", RandomBytes(100 * 1024, 4)}},
                             {.password = std::string(Archive::ArchivePassword())}));
    Bytes result = zip.before;
    Bytes header = zip.headers;
    for (std::size_t i = 0; i < count; ++i) {
        // The name follows the 46 fixed bytes of a central header. It is one character long like
        // the "x" it replaces, so no length changes. Twenty entries run from "a" to "t"; more than
        // 26 would leave the alphabet.
        header[46] = static_cast<std::byte>('a' + i);
        result.insert(result.end(), header.begin(), header.end());
    }
    Bytes end = zip.end;
    // The record holds the number of entries twice, for this disk and in total, and both must
    // agree.
    PutU16(end, 8, static_cast<std::uint16_t>(count));
    PutU16(end, 10, static_cast<std::uint16_t>(count));
    // The size grows with the number of headers and is stored as two halves, the low one first.
    // The directory's start stays valid, as the records before it are unchanged.
    const auto size = static_cast<std::uint32_t>(count * header.size());
    PutU16(end, 12, static_cast<std::uint16_t>(size & 0xFFFF));
    PutU16(end, 14, static_cast<std::uint16_t>(size >> 16));
    result.insert(result.end(), end.begin(), end.end());
    return result;
}

// A packaged app around `archive`; its archive records are kept whole.
Bytes Packaged(const Bytes& archive) {
    // The offsets inside the archive still count from its own first byte and not from the start of
    // the program.
    Bytes packaged = MakePe({.sections = {{0x400, 0x200}}});
    packaged.insert(packaged.end(), archive.begin(), archive.end());
    return packaged;
}

TEST_F(VtlpackTest, ExtractRefusesArchivesThatWouldWriteWithoutEnd) {
    // Twenty entries of 100 KB that share one record would turn about 100 KB of archive into 2 MB,
    // and the ratio grows with each header. With two entries of one name, the second would
    // overwrite the first. Both are refused as a whole, before anything is written.
    const struct {
        const char* what;
        Bytes archive;
        const char* message;
    } cases[] = {
        {"20 entries sharing one record", ArchiveSharingOneRecord(20), "share their data"},
        {"two entries of one name",
         MakeZip({{"www/index.html", ToBytes("first")}, {"www/index.html", ToBytes("second")}},
                 {.password = std::string(Archive::ArchivePassword())}),
         "two entries are named \"www/index.html\""},
    };
    for (const auto& c : cases) {
        WriteFile(folder_ / "hostile.exe", Packaged(c.archive));
        EXPECT_EQ(Run({"extract", Path("hostile.exe"), Path("target")}), 1) << c.what;
        EXPECT_NE(err_.find(c.message), std::string::npos) << c.what << ": " << err_;
        EXPECT_FALSE(fs::exists(folder_ / "target") && !fs::is_empty(folder_ / "target"))
            << c.what << ": something was written";
    }
}

TEST_F(VtlpackTest, ExtractRefusesAnArchiveClaimingMoreThanItsLimit) {
    // Forcing ZIP64 gives the header a 64-bit size field, the only place where a size beyond 4 GiB
    // fits.
    Bytes archive =
        MakeZip({{"big.bin", ToBytes("small")}},
                {.password = std::string(Archive::ArchivePassword()), .forceZip64 = true});
    // The central header's ZIP64 field follows its name; its first value is
    // the size.
    const std::string_view signature("PK\x01\x02", 4);
    const std::size_t header = ToText(archive).find(signature);
    ASSERT_NE(header, std::string::npos);
    // 17 GiB, which is the 18253611008 bytes in the message.
    const std::uint64_t claimed = 17ull << 30;
    for (int i = 0; i < 8; ++i) {
        // The size's lowest byte comes first. It lies after the 46 fixed bytes, the 7 of "big.bin"
        // and the 4 that give the extra field's tag and length.
        archive[header + 46 + 7 + 4 + i] = static_cast<std::byte>((claimed >> (8 * i)) & 0xFF);
    }
    WriteFile(folder_ / "claims.exe", Packaged(archive));
    EXPECT_EQ(Run({"extract", Path("claims.exe"), Path("target")}), 1);
    EXPECT_NE(err_.find("would write 18253611008 bytes"), std::string::npos) << err_;
    // The entry really holds five bytes, so the claim alone is what leads to the refusal.
    EXPECT_FALSE(fs::exists(folder_ / "target" / "big.bin"));
}

TEST_F(VtlpackTest, ExtractNeverWritesThroughALinkInTheTarget) {
    if constexpr (Platform::IsWindows) {
        GTEST_SKIP() << "links are made by the Linux tests";
    }
    fs::create_directories(folder_ / "outside");
    WriteFile(folder_ / "outside" / "victim.txt", ToBytes("keep"));
    fs::create_directories(folder_ / "target");
    // Two kinds of link lie in the way. Following the folder link would write index.html into
    // "outside"; following the file link would overwrite victim.txt.
    fs::create_directory_symlink(folder_ / "outside", folder_ / "target" / "www");
    fs::create_symlink(folder_ / "outside" / "victim.txt", folder_ / "target" / "note.txt");
    WriteFile(folder_ / "hostile.exe",
              Packaged(MakeZip({{"www/index.html", ToBytes("through the folder link")},
                                {"note.txt", ToBytes("replaces the link")}},
                               {.password = std::string(Archive::ArchivePassword())})));

    // The linked folder makes its entry fail, while the other entry is still extracted, so the
    // exit code is 1 although a file was written.
    EXPECT_EQ(Run({"extract", Path("hostile.exe"), Path("target")}), 1);
    EXPECT_NE(err_.find("www/index.html: cannot create it: \"www\" is in the way"),
              std::string::npos)
        << err_;
    EXPECT_EQ(ReadTree(folder_ / "outside"), (FileTree{{"victim.txt", ToBytes("keep")}}));
    // The link itself was replaced by a regular file, and the file it led to kept its content.
    EXPECT_FALSE(fs::is_symlink(folder_ / "target" / "note.txt"));
    EXPECT_EQ(ToText(ReadFile(folder_ / "target" / "note.txt")), "replaces the link");
}

TEST_F(VtlpackTest, ListAndExtractPrintNamesWithControlCharactersEscaped) {
    WriteFile(
        folder_ / "names.exe",
        Packaged(MakeZip({{"evil\x1B]0;title\x07.txt", ToBytes("x")}, {"../\x1B[2J", ToBytes("y")}},
                         {.password = std::string(Archive::ArchivePassword())})));
    ASSERT_EQ(Run({"list", Path("names.exe")}), 0) << err_;
    // Each control byte appears as a backslash, "x" and two hex digits, so a name cannot drive the
    // terminal it is printed to.
    EXPECT_NE(out_.find("  evil\\x1B]0;title\\x07.txt\n"), std::string::npos) << out_;
    EXPECT_EQ(Run({"extract", Path("names.exe"), Path("target")}), 1);
    EXPECT_NE(err_.find("../\\x1B[2J: skipped"), std::string::npos) << err_;
    // By now `out_` belongs to the extraction and not to the listing above, whose text was checked
    // on its own.
    EXPECT_EQ((out_ + err_).find('\x1B'), std::string::npos);
}

TEST_F(VtlpackTest, BuildRefusesLinksLeadingOutsideTheAppFolderUnlessAsked) {
    if constexpr (Platform::IsWindows) {
        GTEST_SKIP() << "links are made by the Linux tests";
    }
    fs::create_directories(folder_ / "outside");
    WriteFile(folder_ / "outside" / "secret.txt", ToBytes("not the app's"));
    // A relative link is resolved from the folder it lies in, so this one leaves the app folder.
    // The next two stay inside it, "loop" names itself, and css/up leads back to the app folder
    // and so to itself again.
    fs::create_directory_symlink("../outside", AppDir() / "shared");
    fs::create_symlink("index.html", AppDir() / "start.html");
    fs::create_directory_symlink("css", AppDir() / "styles");
    fs::create_symlink("loop", AppDir() / "loop");
    fs::create_directory_symlink("..", AppDir() / "css" / "up");
    const std::string app = Utf8FromPath(AppDir());
    const std::string probe = Utf8FromPath(ProbeProgram());
    const std::string loader = Utf8FromPath(Input("loader.bin"));

    EXPECT_EQ(
        Run({"build", app, "--runtime", probe, "--loader", loader, "-o", Path("packaged.exe")}), 1);
    // Names the one link that leads outside; the inner links are no reason to refuse.
    EXPECT_NE(err_.find("the symbolic link \"" + Utf8FromPath(AppDir() / "shared") +
                        "\" leads outside the app folder"),
              std::string::npos)
        << err_;
    EXPECT_FALSE(fs::exists(folder_ / "packaged.exe"));

    ASSERT_EQ(Run({"build", app, "--runtime", probe, "--loader", loader, "-o", Path("packaged.exe"),
                   "--follow-external-links"}),
              0)
        << err_;
    // Links that go round in circles are reported, but the build goes on and succeeds. Following
    // them would never end.
    EXPECT_NE(err_.find("loop\": a symbolic link loop"), std::string::npos) << err_;
    EXPECT_NE(err_.find("up\": a symbolic link loop"), std::string::npos) << err_;
    ASSERT_EQ(Run({"extract", Path("packaged.exe"), Path("extracted")}), 0) << err_;
    const FileTree extracted = ReadTree(folder_ / "extracted");
    // Links are packed as what they lead to: the extracted tree holds copies of the files and
    // folders.
    EXPECT_EQ(ToText(extracted.at("www/shared/secret.txt")), "not the app's");
    EXPECT_TRUE(extracted.at("www/start.html") == appFiles_.at("index.html"));
    EXPECT_TRUE(extracted.at("www/styles/site.css") == appFiles_.at("css/site.css"));
}

TEST_F(VtlpackTest, BuildLosesNoInputAndPacksNoOutput) {
    const std::string app = Utf8FromPath(AppDir());
    const std::string probe = Utf8FromPath(ProbeProgram());
    const std::string loader = Utf8FromPath(Input("loader.bin"));
    WriteFile(folder_ / "settings.ini", ToBytes(Settings));
    // Each input in turn is also given as the output. The build must notice this before it writes,
    // or it would destroy the file it was asked to pack.
    for (const auto& [option, input] : {std::pair{"--ini", Path("settings.ini")},
                                        {"--loader", Utf8FromPath(Input("loader.bin"))},
                                        {"--installer", Utf8FromPath(Input("installer.exe"))},
                                        {"--webviewjs", Utf8FromPath(Input("page.js"))}}) {
        const Bytes before = ReadFile(PathFromUtf8(input));
        EXPECT_EQ(Run({"build", app, "--runtime", probe, option, input, "-o", input}), 1) << option;
        EXPECT_NE(err_.find("must not be"), std::string::npos) << option << ": " << err_;
        EXPECT_TRUE(ReadFile(PathFromUtf8(input)) == before) << option;
    }

    fs::create_directories(AppDir() / "empty" / "deeper");
    const std::string inside = Utf8FromPath(AppDir() / "packaged.exe");
    // The first build leaves its output inside the app folder. The second finds it there and must
    // not pack it, or the package would contain its predecessor and grow with every build.
    for (int build = 0; build < 2; ++build) {
        ASSERT_EQ(Run({"build", app, "--runtime", probe, "--loader", loader, "-o", inside}), 0)
            << err_;
    }
    ASSERT_EQ(Run({"list", inside}), 0) << err_;
    EXPECT_EQ(out_.find("packaged.exe"), std::string::npos) << out_;
    // A folder gets an entry only if it is empty, because others come about through the paths of
    // what they contain. "empty" contains "deeper" and therefore has none, despite its name.
    EXPECT_NE(out_.find("  www/empty/deeper/\n"), std::string::npos) << out_;
    EXPECT_EQ(out_.find("  www/empty/\n"), std::string::npos) << "only empty folders: " << out_;
    ASSERT_EQ(Run({"extract", inside, Path("extracted")}), 0) << err_;
    // Looked up on disk, since ReadTree lists files only and would miss an empty folder.
    EXPECT_TRUE(fs::is_directory(folder_ / "extracted" / "www" / "empty" / "deeper"));
}

TEST_F(VtlpackTest, BuildReadsFilesThatMisreportTheirSizeToTheirEnd) {
    if constexpr (Platform::IsWindows) {
        GTEST_SKIP() << "/proc is Linux's";
    }
    // The system reports a size of 0 for this file, yet reading it gives text. A build that
    // trusted the size would pack nothing. The link leads out of the app folder, hence
    // --follow-external-links below.
    fs::create_symlink("/proc/version", AppDir() / "version.txt");
    ASSERT_EQ(Run({"build", Utf8FromPath(AppDir()), "--runtime", Utf8FromPath(ProbeProgram()),
                   "--loader", Utf8FromPath(Input("loader.bin")), "-o", Path("packaged.exe"),
                   "--follow-external-links"}),
              0)
        << err_;
    ASSERT_EQ(Run({"extract", Path("packaged.exe"), Path("extracted")}), 0) << err_;
    const Bytes packed = ReadTree(folder_ / "extracted").at("www/version.txt");
    EXPECT_FALSE(packed.empty());
    EXPECT_TRUE(packed == ReadFile("/proc/version"));
}

// On a file system the test mounts in a namespace of its own: the build says
// why it failed, as the system put it.
TEST_F(VtlpackTest, BuildOnAFullDiskSaysSo) {
    if constexpr (Platform::IsWindows) {
        GTEST_SKIP() << "the mount is made by the Linux tests";
    }
    // Tries the command on something harmless first, as some systems forbid ordinary users to make
    // such namespaces. The test is then skipped and does not fail.
    if (RunProgram({"unshare", "-rm", "true"}) != 0) {
        GTEST_SKIP() << "this machine allows no mount namespace (unshare -rm)";
    }
    fs::create_directories(folder_ / "small");
    // Enough for the runtime and 256 KiB more, but not for the 10 MiB of random data, which do not
    // compress. The disk therefore fills up in the middle of writing the archive.
    const auto room = fs::file_size(ProbeProgram()) + 256 * 1024;
    // The values follow as $1 to $7 after the "sh" that becomes $0, so no path is pasted into the
    // script and blanks do no harm. Through exec, the exit code is vtlpack's own. The error text
    // goes to a file outside the small file system, which disappears together with the namespace.
    const int code = RunProgram(
        {"unshare", "-rm", "sh", "-c",
         "mount -t tmpfs -o size=$1 tmpfs \"$2\" && exec \"$3\" build \"$4\" --runtime \"$5\" -o "
         "\"$2/packaged.exe\" --loader \"$7\" 2>\"$6\"",
         "sh", std::to_string(room), Path("small"), Utf8FromPath(VtlpackProgram()),
         Utf8FromPath(AppDir()), Utf8FromPath(ProbeProgram()), Path("errors.txt"),
         Utf8FromPath(Input("loader.bin"))});
    EXPECT_EQ(code, 1);
    const std::string errors = ToText(ReadFile(folder_ / "errors.txt"));
    EXPECT_NE(errors.find("packaged.exe\": No space left on device"), std::string::npos) << errors;
}

TEST_F(VtlpackTest, ReportsADamagedOrMissingArchive) {
    ASSERT_EQ(Build(ProbeProgram(), Path("packaged.exe")), 0) << err_;
    // Cuts into the 22-byte record at the end of the archive. The program must still be told apart
    // from one that never had an archive, which the messages below check: "cannot be read" here,
    // "carries no archive" for the bare runtime.
    fs::resize_file(folder_ / "packaged.exe", fs::file_size(folder_ / "packaged.exe") - 10);
    EXPECT_EQ(Run({"list", Path("packaged.exe")}), 1);
    EXPECT_NE(err_.find("cannot be read"), std::string::npos) << err_;
    EXPECT_EQ(Run({"list", Utf8FromPath(ProbeProgram())}), 1);
    EXPECT_NE(err_.find("carries no archive"), std::string::npos) << err_;
}

} // namespace
} // namespace Vantrel::Vtlpack
