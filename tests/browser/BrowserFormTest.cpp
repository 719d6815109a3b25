// The browser form against the in-process fake engine: what it does once the
// browser exists, how it serves the pages' requests, new windows,
// permissions and the busy bar.

#include "browser/BrowserForm.hpp"

#include "TemporaryFolder.hpp"
#include "archive/FolderArchive.hpp"
#include "archive/ZipArchive.hpp"
#include "archive/ZipWriter.hpp"
#include "browser/PageRequests.hpp"
#include "engine/Streams.hpp"
#include "engine/fake/FakeEngine.hpp"
#include "platform/ControlWindow.hpp"
#include "platform/EmbeddedResources.hpp"
#include "platform/KnownFolders.hpp"
#include "platform/Target.hpp"
#include "platform/UiThread.hpp"
#include "shared/Paths.hpp"
#include "shared/Unicode.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

namespace {

using namespace Vantrel;
using namespace std::chrono_literals;
using Browser::TBrowserForm;
using Engine::Fake::FakeEngine;
using testing::ElementsAre;
using testing::HasSubstr;

// Builds a zip in memory and opens it again for reading, so no test needs an archive on disk.
// Writer and reader get the same password; a test that wants a wrong one replaces it on the
// returned archive with SetPassword.
Archive::TZipArchive MakeArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                                 const std::string& password = {}) {
    std::ostringstream out;
    Archive::TZipWriter writer(out, {.password = password});
    for (const auto& [name, content] : entries) {
        writer.AddEntry(name, std::as_bytes(std::span(content.data(), content.size())),
                        Archive::ToDosDateTime(std::chrono::system_clock::now()));
    }
    // A zip keeps its central directory at the end, so the bytes may be taken from `out` only
    // after Finish.
    writer.Finish();
    const std::string bytes = out.str();
    Archive::TZipArchive archive;
    archive.SetPassword(password);
    // The vector holds a copy of the bytes, since `bytes` goes when this function returns while
    // the archive lives on in the caller.
    archive.SetStream(
        std::vector<std::byte>(reinterpret_cast<const std::byte*>(bytes.data()),
                               reinterpret_cast<const std::byte*>(bytes.data()) + bytes.size()));
    return archive;
}

// A folder of its own standing for the one beside the executable.
class ScratchFolder {
  public:
    // Creates the folders on the way and replaces a file that exists. Binary mode keeps the length
    // exact, which the range tests count on, and the unnamed stream closes at the end of its
    // statement, so the content can be read as soon as Write returns.
    void Write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path file = folder_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    std::string Path() const { return folder_.FolderText(); }
    // The same folder as a file:/// address, as a page would name it.
    std::string Address(const std::string& relative) const {
        // Path() ends in a delimiter, so the name is simply appended. Nothing is escaped: a name
        // with a blank or an accent would need its own %XX form here.
        std::string path = Path() + relative;
        std::replace(path.begin(), path.end(), '\\', '/');
        return "file:///" + (path.front() == '/' ? path.substr(1) : path);
    }

  private:
    // Cannot be copied, so neither can a ScratchFolder: one object owns the folder and removes it
    // when the test ends.
    Vantrel::Testing::TemporaryFolder folder_;
};

// The archive most tests share, built at the first call and constant from then on. The contents
// differ from entry to entry, so a body tells which entry was served. Adding a page of a
// document's type under "app/" also changes the lists that ArchiveDocumentPaths and the document
// script are compared with.
const Archive::TZipArchive& TestArchive() {
    static const Archive::TZipArchive archive = MakeArchive({
        {"app/index.html", "<h1>index</h1>"},
        {"app/js/main.js", "main();"},
        {"app/lib/x.JS", "x();"},
        {"app/my page.html", "blank in name"},
        {"app/a%2Bb.html", "escaped name"},
        {"app/css/site.css", "body{}"},
        {"app/media/digits.bin", "0123456789"},
        {"app/ünï côde.css", "accents"},
        {"app/文档/索引.html", "CJK"},
        {"app/emoji 😀.txt", "emoji"},
        {"app/100%.txt", "percent"},
        {"app/wasm/module.wasm", "wasm"},
        {"other/index.html", "not the app's"},
    });
    return archive;
}

// The body of a response as the browser reads it: through the stream made
// for it.
std::string BodyText(Browser::TPageResponse& response) {
    // Moves the body out of the response, so it can be read once per response. Status and headers
    // stay usable afterwards, but Body->Size() has to be asked before.
    const Engine::ComPtr<IStream> stream = Engine::CreateSourceStream(std::move(response.Body));
    const std::vector<std::uint8_t> bytes = Engine::ReadToEnd(stream.Get());
    return std::string(bytes.begin(), bytes.end());
}

// Larger than what is read whole, so it is read as the browser asks.
std::string LargeContent() {
    std::string content;
    // Writes "0,7919,15838," and so on. 7919 and 100003 are both prime, so no number comes back
    // within 100003 steps and a part read from a slightly wrong place shows. The size ends at most
    // 5 bytes above the bound. LargeFilesAreServedInPartsFromTheArchiveAndTheDisk uses the fixed
    // offsets 1500000 and 2000000, so a WholePageBodyLimit below about 667000 would make the
    // content too short for it.
    for (std::uint64_t i = 0; content.size() < 3 * Browser::WholePageBodyLimit + 77; ++i) {
        content += std::to_string(i * 7919 % 100003) + ",";
    }
    return content;
}

// index.html lies both in the archive and beside the executable, and the archive's has to win.
// data/cfg.json is only beside the executable, and abs.txt is in a folder that the sources do not
// name, so it can be found only by its absolute path.
TEST(PageRequests, ServesFromTheArchiveFolderThenBesideTheExecutableThenTheAbsolutePath) {
    ScratchFolder beside;
    beside.Write("data/cfg.json", R"({"a":1})");
    beside.Write("index.html", "shadowed by the archive");
    beside.Write("données/é.json", "beside, accented");
    ScratchFolder elsewhere;
    elsewhere.Write("abs.txt", "absolute");
    // Holds a pointer to the archive, which therefore has to outlive the sources. The folder's
    // path carries its trailing delimiter, as FolderText gives it.
    const Browser::TPageSources sources{&TestArchive(), "app", beside.Path()};

    // An empty `type` means that no answer is expected and the request is left to the browser;
    // `content` is then not looked at.
    struct Case {
        std::string uri;
        std::string content;
        std::string type;
    };
    const std::string html = Browser::PageContentType("x.html");
    const std::string css = Browser::PageContentType("x.css");
    const std::string json = Browser::PageContentType("x.json");
    const std::string text = Browser::PageContentType("x.txt");
    // A query is cut off before the lookup, a fragment is not: js/main.js?v=3 is found and
    // css/site.css#top is not. The extension's case does not matter for the type, as lib/x.JS
    // shows. "a%2Bb.html" is found because the entry's own name contains the escape, whereas
    // "a+b.html" names no entry.
    const std::vector<Case> cases = {
        {"file:///index.html", "<h1>index</h1>", html},
        {"file:///js/main.js?v=3", "main();", "application/javascript"},
        {"file:///lib/x.JS", "x();", "application/javascript"},
        {"file:///my%20page.html", "blank in name", html},
        {"file:///a%2Bb.html", "escaped name", html},
        {"file:///css/site.css#top", "", ""},
        {"file:///css/site.css", "body{}", css},
        {"file:///data/cfg.json", R"({"a":1})", json},
        {elsewhere.Address("abs.txt"), "absolute", text},
        // Names as browsers escape them: UTF-8 bytes, in either case of hex.
        {"file:///%C3%BCn%C3%AF%20c%C3%B4de.css", "accents", css},
        {"file:///%c3%bcn%c3%af%20c%c3%b4de.css", "accents", css},
        {"file:///%E6%96%87%E6%A1%A3/%E7%B4%A2%E5%BC%95.html", "CJK", html},
        {"file:///emoji%20%F0%9F%98%80.txt", "emoji", text},
        {"file:///donn%C3%A9es/%C3%A9.json", "beside, accented", json},
        // Only a blank and bytes of 0x80 and above are unescaped.
        {"file:///100%25.txt", "", ""},
        {"file:///100%.txt", "percent", text},
        {"file:///a+b.html", "", ""},
        // Bytes that spell no character stay escaped: an overlong "/", a
        // lone continuation byte, a cut sequence, a surrogate half.
        {"file:///%C0%AFindex.html", "", ""},
        {"file:///%80index.html", "", ""},
        {"file:///%C3index.html", "", ""},
        {"file:///%ED%A0%80.txt", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        std::optional<Browser::TPageResponse> response = Browser::ServePageRequest(c.uri, sources);
        if (c.type.empty()) {
            EXPECT_FALSE(response);
            continue;
        }
        // Ends the test rather than going on, since the checks below dereference the response.
        ASSERT_TRUE(response);
        EXPECT_EQ(BodyText(*response), c.content);
        // A file from the disk is a document of an opaque origin of its own.
        const bool fromDisk =
            c.content == R"({"a":1})" || c.content == "absolute" || c.content == "beside, accented";
        // The three contents compared above exist only in files on the disk, so the content alone
        // tells where the answer has to come from.
        EXPECT_EQ(response->FromArchive, !fromDisk);
        // Headers are joined by LF with none at the end. A file from the disk gets the policy as a
        // second line; an archive entry has the type's line alone.
        EXPECT_EQ(response->Headers,
                  Browser::PageContentTypeHeader(c.type) +
                      (fromDisk ? "\n" + std::string(Browser::DiskFileDocumentPolicy) : ""));
    }
}

// An escape is undone only for a blank or for a whole well-formed UTF-8 sequence. "%2520" stays as
// it is, because %25 is kept and its result is not decoded a second time. In "%C3%C3%BC" the first
// lead byte has no continuation and is kept, and decoding resumes at the next escape, which gives
// "%C3ü". "%EF%BF%BD" is a real character, U+FFFD, and must not be taken for a failed decoding.
// "%F4%90%80%80" would be U+110000, one past the last code point.
TEST(PageRequests, DecodesOnlyBlanksAndWellFormedUtf8Escapes) {
    const struct {
        std::string_view path;
        std::string_view name;
    } cases[] = {
        {"a%2Bb.html", "a%2Bb.html"},
        {"%41%2F%3F%25", "%41%2F%3F%25"},
        {"%2520", "%2520"},
        {"%20%20", "  "},
        {"%C3%BC%C3", "ü%C3"},
        {"%C3%C3%BC", "%C3ü"},
        {"%FF%FE", "%FF%FE"},
        {"%EF%BF%BD", "\xEF\xBF\xBD"},
        {"%F4%90%80%80", "%F4%90%80%80"},
        {"%C3%B", "%C3%B"},
        {"%C3%", "%C3%"},
        {"%", "%"},
    };
    for (const auto& c : cases) {
        // Both sides are compared as bytes, so a kept escape also has to keep the case of its hex
        // digits.
        EXPECT_EQ(Browser::DecodePagePath(c.path), c.name) << c.path;
    }
}

// The charset goes with text types, JavaScript, JSON and XML, including the +json and +xml
// suffixes. "application/jsonl-not-json" both contains and ends in "json" and still gets none, so
// a plain search for the word would fail here. A binary type with a charset would no longer be the
// exact type some consumers ask for.
TEST(PageRequests, ACharsetGoesOnlyWithTextualTypes) {
    const struct {
        std::string_view type;
        std::string_view header;
    } cases[] = {
        {"text/html", "Content-Type: text/html; charset=utf-8"},
        {"text/css", "Content-Type: text/css; charset=utf-8"},
        {"application/javascript", "Content-Type: application/javascript; charset=utf-8"},
        {"text/javascript", "Content-Type: text/javascript; charset=utf-8"},
        {"application/json", "Content-Type: application/json; charset=utf-8"},
        {"application/manifest+json", "Content-Type: application/manifest+json; charset=utf-8"},
        {"application/xml", "Content-Type: application/xml; charset=utf-8"},
        {"application/xhtml+xml", "Content-Type: application/xhtml+xml; charset=utf-8"},
        {"image/svg+xml", "Content-Type: image/svg+xml; charset=utf-8"},
        {"application/wasm", "Content-Type: application/wasm"},
        {"image/png", "Content-Type: image/png"},
        {"font/woff2", "Content-Type: font/woff2"},
        {"audio/mpeg", "Content-Type: audio/mpeg"},
        {"video/mp4", "Content-Type: video/mp4"},
        {"application/octet-stream", "Content-Type: application/octet-stream"},
        {"application/zip", "Content-Type: application/zip"},
        {"application/pdf", "Content-Type: application/pdf"},
        {"application/jsonl-not-json", "Content-Type: application/jsonl-not-json"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Browser::PageContentTypeHeader(c.type), c.header);
    }
    // What the page gets for a module: WebKit compiles it while it streams
    // only when the type is exactly application/wasm.
    const auto wasm =
        Browser::ServePageRequest("file:///wasm/module.wasm", {&TestArchive(), "app", ""});
    // The braced sources live only until the call returns, while the archive behind them is the
    // shared static one, so the response may be used after that.
    ASSERT_TRUE(wasm);
    // The whole header text is compared, so a charset or a further line would show.
    EXPECT_EQ(wasm->Headers, "Content-Type: application/wasm");
}

// Being served is not enough to be a page of the application: evil.html beside the executable can
// be answered by ServePageRequest, but IsArchivePage accepts only what the archive folder holds.
TEST(PageRequests, OnlyEntriesOfTheArchiveFolderAreTheApplicationsPages) {
    ScratchFolder beside;
    beside.Write("evil.html", "downloaded");
    const Browser::TPageSources sources{&TestArchive(), "app", beside.Path()};
    // Query and fragment are dropped and case is ignored, in the scheme as in the path, before the
    // entry is looked for.
    for (const char* page :
         {"file:///index.html", "file:///index.html?q=1#top", "FILE:///INDEX.HTML",
          "file:///my%20page.html", "file:///js/main.js"}) {
        EXPECT_TRUE(Browser::IsArchivePage(page, sources)) << page;
    }
    // The refused ones are a file beside the executable, an absolute path, folders instead of
    // files, an entry outside "app", a missing entry, other schemes and a file address that names
    // a server.
    for (const char* other :
         {"file:///evil.html", "file:///proc/self/cwd/evil.html", "file:///", "file:///js/",
          "file:///other/index.html", "file:///missing.html", "https://example.com/index.html",
          "about:blank", "file://server/index.html"}) {
        EXPECT_FALSE(Browser::IsArchivePage(other, sources)) << other;
    }
    // Paths come without the "app/" prefix, in ASCII lower case and in the archive's order. They
    // are entry names, not addresses: the blank is a real blank, and the %2B that belongs to a
    // name is kept as "%2b". Scripts and style sheets are not listed.
    EXPECT_THAT(Browser::ArchiveDocumentPaths(sources),
                ElementsAre("index.html", "my page.html", "a%2bb.html", "文档/索引.html"));
}

// The listing reads each extension in one step where it can: whatever the
// extension's length, case or place, a path is listed exactly when its own
// type is a document's.
TEST(PageRequests, ListsAsDocumentsExactlyThePathsOfADocumentsType) {
    // Besides ordinary pages the names include an extension alone (".html"), two dots in a row, a
    // dot in a folder's name only, an entry that is a folder, and a prefix in another case
    // ("APP/"). Two lie outside the application's folder and must not be listed.
    const std::vector<std::string> names = {
        "app/index.html", "APP/Upper.HTML", "app/x.svg", "app/.html", "app/deep/page.xhtml",
        "app/abcdefg.xhtml", "app/feed.xml", "app/a..htm", "app/x.json", "app/main.js", "app/noext",
        "app/a.b/readme", "app/a.html/c", "app/a.b/c.html", "app/site.webmanifest",
        "app/12345678.longtype", "app/dir.html/", "app/ünï.svg", "other/index.html", "vtl.ini",
        // Extensions a byte apart, in paths long and short, so that one
        // taken for another shows.
        "app/near/b.htmx", "app/near/b.xmk", "app/near/D.XML", "app/near/c.svgx",
        "app/near/e.xhtmk", "app/near/f.xhtml", "app/b.htmx", "app/b.xmk", "app/c.svgx"};
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& name : names) {
        // The listing goes by names alone, so the entries can be empty.
        entries.emplace_back(name, "");
    }
    const Archive::TZipArchive archive = MakeArchive(entries);
    std::vector<std::string> expected;
    for (const std::string& name : names) {
        // Cuts "app/" off by length, before it is known to be there. Each name has at least four
        // characters, so substr does not throw, and what is cut wrongly from "other/index.html" or
        // "vtl.ini" is dropped by the prefix check below.
        const std::string path = name.substr(4);
        // The slow way, asking for the type of one path at a time, gives the expected list.
        // "APP/Upper.HTML" becomes "Upper.HTML", has an html type and is expected as "upper.html";
        // "app/a.b/readme" has no extension of its own and is left out.
        const std::string type = Browser::PageContentType(path);
        if (Shared::Unicode::AsciiStartsWithIgnoringCase(name, "app/") && name.back() != '/' &&
            (type.find("html") != std::string::npos || type.find("xml") != std::string::npos)) {
            expected.push_back(Shared::Unicode::AsciiLowerCase(path));
        }
    }
    const std::vector<std::string> listed = Browser::ArchiveDocumentPaths({&archive, "app", ""});
    // Compares the order as well: the paths have to come as the entries lie in the archive.
    EXPECT_EQ(listed, expected);
    // Names written out by hand, so that the test does not pass when PageContentType errs and both
    // lists go wrong together.
    for (const char* document :
         {"index.html", "upper.html", "x.svg", "abcdefg.xhtml", "a.b/c.html"}) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), document), listed.end()) << document;
    }
    // In "a.html/c" the dot belongs to the folder, and "dir.html/" is itself a folder, so neither
    // counts as a document.
    for (const char* other : {"x.json", "main.js", "a.html/c", "dir.html/"}) {
        EXPECT_EQ(std::find(listed.begin(), listed.end(), other), listed.end()) << other;
    }
}

TEST(PageRequests, LeavesOtherSchemesAndMissingFilesToTheBrowser) {
    const Browser::TPageSources sources{&TestArchive(), "app", "no-such-folder/"};
    for (const char* uri : {"https://example.com/index.html", "about:blank", "file:///missing.html",
                            "file:///other/index.html", "file://server/index.html"}) {
        EXPECT_FALSE(Browser::ServePageRequest(uri, sources)) << uri;
    }
    // Without an archive folder name the archive is not looked at.
    EXPECT_FALSE(
        Browser::ServePageRequest("file:///index.html", {&TestArchive(), "", "no-such-folder/"}));
}

// Walks through the forms of a Range header on a file of ten bytes whose digits are their own
// offsets, so a body such as "456" shows directly which bytes were taken.
TEST(PageRequests, AnswersOneRangeOfBytesWithThatPartAndARangePastTheEndWith416) {
    ScratchFolder beside;
    beside.Write("beside.bin", "abcdefghij");
    const Browser::TPageSources sources{&TestArchive(), "app", beside.Path()};
    const std::string type = "Content-Type: " + Browser::PageContentType("x.bin");

    struct Case {
        std::string range;
        int status;
        std::string content; // of "0123456789"
        std::string contentRange;
    };
    // An end past the file is cut to the last byte: 8-100 gives 8-9. A suffix longer than the file
    // gives all ten bytes, still as 206 with 0-9. A start at 10 is past the last byte, 9, and "-0"
    // asks for no byte, so both are 416. An end before the start, or a number too large to read,
    // makes the header count as absent rather than as an error.
    const std::vector<Case> cases = {
        {"bytes=0-3", 206, "0123", "bytes 0-3/10"},
        {"bytes=4-6", 206, "456", "bytes 4-6/10"},
        {"bytes=7-9", 206, "789", "bytes 7-9/10"},
        {"bytes=7-", 206, "789", "bytes 7-9/10"},
        {"bytes=8-100", 206, "89", "bytes 8-9/10"},
        {"bytes=-2", 206, "89", "bytes 8-9/10"},
        {"bytes=-50", 206, "0123456789", "bytes 0-9/10"},
        {" BYTES=5-5 ", 206, "5", "bytes 5-5/10"},
        {"bytes=10-", 416, "", "bytes */10"},
        {"bytes=10-12", 416, "", "bytes */10"},
        {"bytes=-0", 416, "", "bytes */10"},
        // Several ranges, other units and unreadable ones: the whole file.
        {"bytes=0-1,4-5", 200, "0123456789", ""},
        {"items=0-1", 200, "0123456789", ""},
        {"bytes=5-2", 200, "0123456789", ""},
        {"bytes=x-2", 200, "0123456789", ""},
        {"bytes=-", 200, "0123456789", ""},
        {"bytes=1-99999999999999999999999", 200, "0123456789", ""},
        {"", 200, "0123456789", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        auto response = Browser::ServePageRequest("file:///media/digits.bin", sources, c.range);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->StatusCode, c.status);
        // Takes the body out of the response; the headers checked below are not affected.
        EXPECT_EQ(BodyText(*response), c.content);
        // One header a line, as WebView2 reads them: split at LF.
        std::string headers = type;
        if (c.status == 206) {
            headers += "\nContent-Range: " + c.contentRange +
                       "\nContent-Length: " + std::to_string(c.content.size()) +
                       "\nAccept-Ranges: bytes";
        } else if (c.status == 416) {
            headers += "\nContent-Range: " + c.contentRange + "\nAccept-Ranges: bytes";
        }
        EXPECT_EQ(response->Headers, headers);
    }
    // With a limit, only an open-ended range is cut short: a player asks on
    // from where the part ends.
    Browser::TPageSources limited = sources;
    // With a limit of 4, "bytes=0-" ends at byte 3 and "bytes=5-" at byte 8, while "bytes=7-" has
    // only three bytes left and is not cut. "bytes=1-8" and "bytes=-6" name their length
    // themselves and come whole, though both are longer than 4.
    limited.OpenRangeLimit = 4;
    for (const auto& [range, content, contentRange] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"bytes=0-", "0123", "bytes 0-3/10"},
             {"bytes=5- ", "5678", "bytes 5-8/10"},
             {"bytes=7-", "789", "bytes 7-9/10"},
             {"bytes=1-8", "12345678", "bytes 1-8/10"},
             {"bytes=-6", "456789", "bytes 4-9/10"},
         }) {
        SCOPED_TRACE(range);
        auto response = Browser::ServePageRequest("file:///media/digits.bin", limited, range);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->StatusCode, 206);
        EXPECT_EQ(BodyText(*response), content);
        // Content-Range still names the full size of 10 after the cut, which is how the player
        // knows that more follows.
        EXPECT_EQ(response->Headers, type + "\nContent-Range: " + contentRange +
                                         "\nContent-Length: " + std::to_string(content.size()) +
                                         "\nAccept-Ranges: bytes");
    }
    // Files beside the executable are served in parts the same way.
    auto besidePart = Browser::ServePageRequest("file:///beside.bin", sources, "bytes=2-4");
    // The name is in no archive entry, so the part can come only from the disk.
    ASSERT_TRUE(besidePart);
    EXPECT_EQ(BodyText(*besidePart), "cde");
    EXPECT_EQ(besidePart->ReasonPhrase, "Partial Content");
    // An empty file has no byte to give.
    beside.Write("empty.bin", "");
    // Byte 0 is already past the end of a file of size 0, so even an open range from the start is
    // refused. The file was written after `sources` was made: the folder is looked at for each
    // request, not once.
    const auto empty = Browser::ServePageRequest("file:///empty.bin", sources, "bytes=0-");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->StatusCode, 416);
    EXPECT_EQ(empty->ReasonPhrase, "Range Not Satisfiable");
}

// Ten threads read the same archive entry at once, each asking for one digit fifty times. If
// requests shared a read position, digits of other threads would turn up in a thread's text.
TEST(PageRequests, RequestsForPartsAtOnceEachGetTheirOwnPart) {
    const Browser::TPageSources sources{&TestArchive(), "app", "no-such-folder/"};
    std::vector<std::thread> requests;
    std::vector<std::string> parts(10);
    // `parts` has its full size before the first thread starts and does not grow, so each thread
    // can append to its own element without a lock.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // `i` is captured by value because the loop changes it while the threads run; the rest is
        // by reference and stays alive until the joins below.
        requests.emplace_back([&, i] {
            const std::string range = "bytes=" + std::to_string(i) + "-" + std::to_string(i);
            for (int repeat = 0; repeat < 50; ++repeat) {
                auto response =
                    Browser::ServePageRequest("file:///media/digits.bin", sources, range);
                // A missing answer leaves a "?" in the text, so the failure is seen in the
                // comparison after the joins and the thread does not dereference an empty
                // response.
                parts[i] += response ? BodyText(*response) : "?";
            }
        });
    }
    // The parts may be read only after every thread has been joined; a thread still joinable at
    // its destruction would also end the process.
    for (std::thread& request : requests) {
        request.join();
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Thread 3, for example, asked for "bytes=3-3" and must have collected fifty times "3".
        EXPECT_EQ(parts[i], std::string(50, static_cast<char>('0' + i)));
    }
}

// Large files, an encrypted archive entry and a file beside the executable,
// are served from where they lie, in the parts asked for.
TEST(PageRequests, LargeFilesAreServedInPartsFromTheArchiveAndTheDisk) {
    // The same content lies in the encrypted archive and on the disk, so one table of ranges
    // serves both and the two ways of reading must agree byte for byte.
    const std::string content = LargeContent();
    const std::uint64_t size = content.size();
    const Archive::TZipArchive archive =
        MakeArchive({{"app/media/video.bin", content}}, "a password");
    ScratchFolder beside;
    beside.Write("video.bin", content);
    const Browser::TPageSources sources{&archive, "app", beside.Path()};
    const std::string last = std::to_string(size - 1);
    // `first` and `count` are worked out apart from the code under test. Ends are inclusive, so
    // size/2 to size/2+65535 is 65536 bytes. The last range starts at `size`, one past the last
    // byte, and gives 416 with an empty body.
    const struct {
        std::string range;
        int status;
        std::uint64_t first;
        std::uint64_t count;
    } cases[] = {
        {"", 200, 0, size},
        {"bytes=0-99", 206, 0, 100},
        {"bytes=" + std::to_string(size / 2) + "-" + std::to_string(size / 2 + 65535), 206,
         size / 2, 65536},
        {"bytes=-100", 206, size - 100, 100},
        {"bytes=" + std::to_string(size - 5) + "-", 206, size - 5, 5},
        {"bytes=1500000-", 206, 1500000, size - 1500000},
        {"bytes=" + std::to_string(size) + "-", 416, 0, 0},
    };
    // The first address names the archive's entry. The second has no entry in "app" and so falls
    // through to the file beside the executable.
    for (const char* uri : {"file:///media/video.bin", "file:///video.bin"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(uri) + " " + c.range);
            auto response = Browser::ServePageRequest(uri, sources, c.range);
            ASSERT_TRUE(response);
            EXPECT_EQ(response->StatusCode, c.status);
            // Asked before BodyText, which moves the body out of the response.
            EXPECT_EQ(response->Body->Size(), c.count);
            // Compared inside EXPECT_TRUE, so a difference does not print megabytes of digits.
            EXPECT_TRUE(BodyText(*response) == content.substr(c.first, c.count));
        }
    }

    // The stream moves where the browser asks, backwards too.
    auto whole = Browser::ServePageRequest("file:///media/video.bin", sources);
    ASSERT_TRUE(whole);
    // The stream takes the body over; `whole` has none left from here on.
    const Engine::ComPtr<IStream> stream = Engine::CreateSourceStream(std::move(whole->Body));
    // The first position is ten bytes before the end, and the next two each lie before the one
    // just read, so a stream that can only go forward fails at the second.
    for (const std::uint64_t at : {size - 10, std::uint64_t{2000000}, std::uint64_t{10}}) {
        LARGE_INTEGER move{};
        // Positions are absolute because of STREAM_SEEK_SET, so what the previous read left behind
        // does not matter.
        move.QuadPart = static_cast<std::int64_t>(at);
        ASSERT_EQ(stream->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
        char bytes[10] = {};
        ULONG read = 0;
        EXPECT_EQ(stream->Read(bytes, sizeof bytes, &read), S_OK);
        // Only the `read` bytes are compared, so a short read shows as a shorter text instead of
        // being hidden by the zeros in the buffer.
        EXPECT_EQ(std::string(bytes, read), content.substr(at, 10)) << at;
    }
}

// A wrong password is caught by the encryption header's check byte, which
// answers 500 at once; the check byte matches by chance for 1 header in 256,
// and then the checksum fails the body's first read, so no byte of a wrong
// decryption is served. Fresh archives until both ways have been seen.
TEST(PageRequests, ADamagedArchiveEntryIsAnsweredAsAFailure) {
    bool refusedAtOnce = false;
    bool refusedAtRead = false;
    // Runs until both outcomes have been seen. With a chance of 1 in 256 for each archive, 4096
    // attempts all miss the rarer one about once in nine million runs, so the limit ends a broken
    // run and hardly ever fails a good one.
    for (int attempt = 0; attempt < 4096 && !(refusedAtOnce && refusedAtRead); ++attempt) {
        Archive::TZipArchive wrongPassword =
            MakeArchive({{"app/page.html", "<p>page</p>"}}, "right");
        // The entry was encrypted with "right"; only the reader's password is replaced, after the
        // archive was opened.
        wrongPassword.SetPassword("wrong");
        auto response = Browser::ServePageRequest("file:///page.html",
                                                  {&wrongPassword, "app", "no-such-folder/"});
        ASSERT_TRUE(response);
        // The usual outcome: the failure is known before a body is made, so the status can still
        // tell it and the body is empty.
        if (response->StatusCode == 500) {
            EXPECT_EQ(BodyText(*response), "");
            refusedAtOnce = true;
            continue;
        }
        // The rare outcome: the status already says 200 and can no longer change, so the failure
        // has to show in the body's read.
        ASSERT_EQ(response->StatusCode, 200);
        std::array<std::byte, 64> buffer{};
        std::size_t read = 0;
        // The page has 11 bytes and would fit the buffer of 64 in a single read. The read still
        // fails with a count of 0, which shows that the checksum is settled before any byte is
        // handed on.
        EXPECT_FALSE(response->Body->Read(buffer, read));
        EXPECT_EQ(read, 0u);
        refusedAtRead = true;
    }
    EXPECT_TRUE(refusedAtOnce);
    EXPECT_TRUE(refusedAtRead);
}

// A folder set in the sources replaces the archive altogether, but its files count as the
// archive's: they are marked FromArchive and do not get the policy that files from the disk carry.
TEST(PageRequests, AFolderStandingInForTheArchiveServesTheAppsPagesInItsPlace) {
    ScratchFolder app;
    app.Write("index.html", "<h1>from the folder</h1>");
    // Written as "Main.js" and asked for as "main.js" below: the folder finds names regardless of
    // case, as the archive does, also where the file system would not.
    app.Write("js/Main.js", "main();");
    app.Write("vtl.ini", "[App]");
    ScratchFolder beside;
    beside.Write("data/cfg.json", "beside");
    const Archive::TFolderArchive folder(app.Path(), "app");
    Browser::TPageSources sources{&TestArchive(), "app", beside.Path()};
    // The archive stays set beside the folder, so the checks below show that the folder takes its
    // place and the two are not merged.
    sources.Folder = &folder;

    auto page = Browser::ServePageRequest("file:///index.html?v=2", sources);
    ASSERT_TRUE(page);
    EXPECT_EQ(BodyText(*page), "<h1>from the folder</h1>");
    EXPECT_TRUE(page->FromArchive);
    // One line only: the document policy of files beside the executable is absent, although this
    // page was read from a disk too.
    EXPECT_EQ(page->Headers, "Content-Type: text/html; charset=utf-8");
    auto script = Browser::ServePageRequest("file:///js/main.js", sources);
    ASSERT_TRUE(script);
    EXPECT_EQ(BodyText(*script), "main();");

    // The archive is not read at all, and the disk fallbacks stay as they are.
    EXPECT_FALSE(Browser::ServePageRequest("file:///css/site.css", sources));
    // Files beside the executable come after the folder just as they come after the archive, and
    // keep their policy line.
    auto fromDisk = Browser::ServePageRequest("file:///data/cfg.json", sources);
    ASSERT_TRUE(fromDisk);
    EXPECT_FALSE(fromDisk->FromArchive);
    EXPECT_THAT(fromDisk->Headers, HasSubstr(Browser::DiskFileDocumentPolicy));

    EXPECT_TRUE(Browser::IsArchivePage("file:///INDEX.html#top", sources));
    EXPECT_TRUE(Browser::IsArchivePage("file:///js/main.js", sources));
    // vtl.ini does lie in the folder and is still no page. "my page.html" exists only in the
    // replaced archive, and the path with ".." leads back to a real page but is refused in that
    // form.
    for (const char* other : {"file:///vtl.ini", "file:///data/cfg.json", "file:///my%20page.html",
                              "file:///../app/index.html", "file:///js/"}) {
        EXPECT_FALSE(Browser::IsArchivePage(other, sources)) << other;
    }
    // Main.js is a page in the sense of IsArchivePage but no document, so only index.html is
    // listed.
    EXPECT_THAT(Browser::ArchiveDocumentPaths(sources), ElementsAre("index.html"));
}

// Each piece is preceded by a carriage return, the first one too. An application script of blanks
// and line ends alone adds neither text nor separator.
TEST(DocumentCreatedScript, JoinsThePiecesWithCarriageReturnsAndDropsABlankAppScript) {
    const std::string dragover =
        R"(window.addEventListener("dragover", function(e){e.preventDefault();},false);)";
    const std::string drop =
        R"(window.addEventListener("drop", function(e){e.preventDefault();}, false);)";
    EXPECT_EQ(Browser::DocumentCreatedScript("VTL", " \r\n\t "),
              "\rVTL\r" + dragover + "\r" + drop);
    // Blanks only decide whether the script counts as empty. One with content is passed on
    // untrimmed, with its outer blanks.
    EXPECT_EQ(Browser::DocumentCreatedScript("VTL", " app(); "),
              "\rVTL\r" + dragover + "\r" + drop + "\r app(); ");
}

// Runs a real TBrowserForm in a real host window against the fake engine. A test sets the engine's
// switches, calls Create, and then plays the browser's part by raising events on WebView() and
// checking the recorded calls or the form's state. The engine is one object for the whole process,
// so it is reset both before and after each test.
class BrowserFormTest : public testing::Test {
  protected:
    void SetUp() override {
        Platform::UiThread::Initialize();
        engine.Reset();
        // Has to come before a form is made, because the form starts creating its browser through
        // these entry points.
        Browser::UseEdgeLoaderEntryPoints(
            {&Engine::Fake::CreateEnvironmentInProcess, &Engine::Fake::GetBrowserVersionInProcess});
        host = Platform::HostWindow::Create("browser form test", 800, 600);
    }

    void TearDown() override {
        // The form goes first, while its host window and the engine it talks to are still there.
        form.reset();
        // The condition is never true, so this runs the message loop for the full 50 ms and lets
        // work the form left queued finish before the host goes.
        Platform::UiThread::PumpUntil([] { return false; }, 50ms);
        host.reset();
        engine.Reset();
        // Takes the fake entry points out again, so that they do not outlast the test that put
        // them in.
        Browser::UseEdgeLoaderEntryPoints({});
    }

    // Creates the form and configures it the way the main window does.
    void Create(const std::string& startPage = "file:///index.html",
                const std::string& appScript = "",
                const Archive::TFolderArchive* appFolder = nullptr) {
        Browser::TBrowserFormSettings settings;
        settings.ExeZip = &TestArchive();
        settings.AppFolder = appFolder;
        settings.IsRuntime = true;
        settings.AppDirName = "app";
        // Read here, so a test that wants its own folder beside the executable sets appDirPath
        // before it calls Create.
        settings.AppDirPath = appDirPath;
        settings.HandleRequests = true;
        settings.RuntimeAppID = "com.example.test";
        settings.WithExternal = true;
        settings.WebviewJavascript = appScript;
        settings.StartPageURL = startPage;
        form = std::make_unique<TBrowserForm>(host->Handle(), std::move(settings));
        // The browser is made asynchronously, so the message loop has to run until the state
        // leaves Creating, be it by success or failure. A failed ASSERT returns only from Create,
        // not from the test that called it.
        ASSERT_TRUE(Platform::UiThread::PumpUntil(
            [&] {
                return form->EdgeBrowser().BrowserControlState() !=
                       Browser::TCustomEdgeBrowser::TBrowserControlState::Creating;
            },
            5s));
        // Runs what the creation has queued, so a test starts from a settled form.
        Platform::UiThread::ProcessPending();
    }

    // Usable only once a web view exists, that is after Create. It asks the engine anew at each
    // call, which matters when a lost browser process makes the form open a second web view.
    Engine::Fake::FakeWebView& WebView() { return *engine.WebView(); }

    FakeEngine& engine = FakeEngine::Instance();
    // Declared before `form`, so even without TearDown the form would be destroyed first.
    std::unique_ptr<Platform::HostWindow> host;
    // Where Create's form serves files beside the executable from.
    std::string appDirPath = Browser::ExecutableFolder();
    std::unique_ptr<TBrowserForm> form;
};

// Checks the order of the setup: the document script first, then the settings and the request
// filter, and the navigation last, so that the start page already finds all of them in place.
TEST_F(BrowserFormTest, ConfiguresTheBrowserOnceItExistsThenOpensTheStartPage) {
    // The engine only records the navigation and raises no events for it, so the calls seen come
    // from the setup alone.
    engine.autoNavigate = false;
    Create("file:///index.html", "app();");
    const std::string pageObject =
        Platform::LoadEmbeddedResource("VTL_EXTERNAL_JAVASCRIPT").value_or("");
    // Without this a missing resource would give an empty text on both sides of the script
    // comparison, and the test would pass.
    ASSERT_FALSE(pageObject.empty());
    ASSERT_THAT(WebView().documentScripts, testing::SizeIs(1));
    EXPECT_EQ(WebView().documentScripts[0],
              Browser::DocumentCreatedScript(
                  pageObject, "app();",
                  Browser::AppPagesCheckScript(
                      {"index.html", "my page.html", "a%2bb.html", "文档/索引.html"})));

    // Only calls made after the script was registered are collected, so a Navigate or a filter
    // that came too early is missing from the list and fails the comparison.
    std::vector<std::string> afterScript;
    bool seenScript = false;
    for (const auto& call : engine.Calls()) {
        if (call.method == "ICoreWebView2::AddScriptToExecuteOnDocumentCreated") {
            seenScript = true;
        } else if (seenScript && (call.method.rfind("ICoreWebView2Settings::put_", 0) == 0 ||
                                  call.method == "ICoreWebView2::AddWebResourceRequestedFilter" ||
                                  call.method == "ICoreWebView2::Navigate")) {
            // Shortens a call to method and argument: ICoreWebView2Settings::put_IsScriptEnabled
            // with argument "1" becomes "put_IsScriptEnabled(1)".
            afterScript.push_back(call.method.substr(call.method.find("::") + 2) + "(" +
                                  call.argument + ")");
        }
    }
    // ElementsAre compares number and order. The start page is expected in the engine's form,
    // which differs between targets, so ToEngine translates it here as well.
    EXPECT_THAT(
        afterScript,
        ElementsAre("put_IsScriptEnabled(1)", "put_IsStatusBarEnabled(0)",
                    "put_IsWebMessageEnabled(1)", "put_IsBuiltInErrorPageEnabled(1)",
                    "put_IsZoomControlEnabled(0)", "put_AreDevToolsEnabled(0)",
                    "put_AreDefaultContextMenusEnabled(0)",
                    testing::StartsWith("AddWebResourceRequestedFilter(*"),
                    "Navigate(" +
                        Browser::TPageAddresses::ForTarget().ToEngine("file:///index.html") + ")"));
    ASSERT_THAT(WebView().resourceFilters, testing::SizeIs(1));
    // Requests of all kinds and addresses are asked for; which of them get an answer is decided
    // per request, not by the filter.
    EXPECT_EQ(WebView().resourceFilters[0].first, "*");
    EXPECT_EQ(WebView().resourceFilters[0].second, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
}

// ReloadAppPages picks one of two ways: while no document has loaded it navigates to the start
// page again, afterwards it reloads. The document script is replaced only when the folder's list
// of documents has changed.
TEST_F(BrowserFormTest, AChangedAppFolderReloadsThePageAndANewDocumentBecomesAnAppPage) {
    ScratchFolder app;
    app.Write("index.html", "<h1>index</h1>");
    const Archive::TFolderArchive folder(app.Path(), "app");
    // Counts all recorded calls of one method since the test began, so the expected numbers below
    // add up from step to step.
    const auto countOf = [&](std::string_view method) {
        const auto calls = engine.Calls();
        return std::count_if(calls.begin(), calls.end(),
                             [&](const auto& call) { return call.method == method; });
    };
    engine.autoNavigate = false;
    Create("file:///index.html", "", &folder);
    ASSERT_THAT(WebView().documentScripts, testing::SizeIs(1));
    EXPECT_THAT(WebView().documentScripts[0],
                HasSubstr(Browser::AppPagesCheckScript({"index.html"})));

    // No document yet: the start page is asked for again.
    form->ReloadAppPages();
    // One call is from Create and the other from ReloadAppPages.
    EXPECT_EQ(countOf("ICoreWebView2::Navigate"), 2);
    EXPECT_EQ(countOf("ICoreWebView2::Reload"), 0);

    // Tells the form that a document has loaded; from here on a change leads to a reload.
    WebView().RaiseNavigationCompleted(true, 0);
    form->ReloadAppPages();
    EXPECT_EQ(countOf("ICoreWebView2::Reload"), 1);
    // The folder still holds index.html alone, so the registered script fits and stays.
    EXPECT_EQ(countOf("ICoreWebView2::RemoveScriptToExecuteOnDocumentCreated"), 0);
    EXPECT_THAT(WebView().documentScripts, testing::SizeIs(1));

    // A second document changes the list of application pages that the script carries, so the old
    // script has to be removed and a new one registered before it counts in the page.
    app.Write("second.html", "<h1>second</h1>");
    form->ReloadAppPages();
    EXPECT_EQ(countOf("ICoreWebView2::Reload"), 2);
    EXPECT_EQ(countOf("ICoreWebView2::RemoveScriptToExecuteOnDocumentCreated"), 1);
    // The fake keeps each script ever registered, so two entries mean one replacement; index 1 is
    // the one now in force.
    ASSERT_THAT(WebView().documentScripts, testing::SizeIs(2));
    EXPECT_THAT(WebView().documentScripts[1], HasSubstr("second.html"));
    EXPECT_TRUE(form->IsAppPage("file:///second.html"));
}

TEST_F(BrowserFormTest, AnswersFileRequestsWithStatusReasonAndTypeAndLeavesOthers) {
    engine.autoNavigate = false;
    Create();
    auto served = WebView().RaiseWebResourceRequested("file:///js/main.js?v=3",
                                                      COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT);
    ASSERT_TRUE(served->response);
    // The cast holds because the fake engine made this response. It gives access to the fields
    // that the interface does not show.
    auto* response = static_cast<Engine::Fake::FakeWebResourceResponse*>(served->response.Get());
    EXPECT_EQ(response->statusCode, 200);
    EXPECT_EQ(response->reasonPhrase, "OK");
    EXPECT_EQ(response->headers, "Content-Type: application/javascript; charset=utf-8");
    const std::vector<std::uint8_t> body = Engine::ReadToEnd(response->content.Get());
    EXPECT_EQ(std::string(body.begin(), body.end()), "main();");

    // An event left without a response goes on to the browser's own handling, for other schemes
    // and for files that are not found alike.
    EXPECT_FALSE(WebView().RaiseWebResourceRequested("https://example.com/")->response);
    EXPECT_FALSE(WebView().RaiseWebResourceRequested("file:///missing.html")->response);
}

// The range reaches the form with the request, and "bytes=2-4" of the ten digits gives "234". The
// fetch is turned down by the engine itself, so the form's handler has no part in it.
TEST_F(BrowserFormTest, ARangeTheEngineTellsIsAnsweredWithItsPartAndAFetchOfAFileNever) {
    engine.autoNavigate = false;
    Create();
    auto part = WebView().RaiseWebResourceRequested(
        "file:///media/digits.bin", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MEDIA, "bytes=2-4");
    ASSERT_TRUE(part->response);
    auto* response = static_cast<Engine::Fake::FakeWebResourceResponse*>(part->response.Get());
    EXPECT_EQ(response->statusCode, 206);
    EXPECT_THAT(response->headers, HasSubstr("\nContent-Range: bytes 2-4/10"));
    const std::vector<std::uint8_t> body = Engine::ReadToEnd(response->content.Get());
    EXPECT_EQ(std::string(body.begin(), body.end()), "234");
    // Chromium refuses it before the handler is asked.
    const auto fetched = WebView().RaiseWebResourceRequested(
        "file:///data/cfg.json", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH);
    EXPECT_TRUE(fetched->refused);
    EXPECT_FALSE(fetched->response);
}

// Here the engine navigates by itself, so after Create the application's page is already shown.
TEST_F(BrowserFormTest, AfterTheRendererEndedThePageIsReloadedAndAnswersAgain) {
    Create();
    ASSERT_TRUE(form->ShowsAppPage());
    // Drops the calls of the creation, so that the counts below belong to the failure alone.
    engine.ClearCalls();
    WebView().RaiseProcessFailed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
    // Checked without running the message loop: the reload is asked for inside the event.
    EXPECT_EQ(engine.CountCalls("ICoreWebView2::Reload"), 1u);
    EXPECT_TRUE(form->ShowsOtherDocument()) << "a close would wait for a page that is gone";
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return form->ShowsAppPage(); }, 5s))
        << "the reloaded page is the app's again";
    // The web view survives the end of its renderer, so no second one is made.
    EXPECT_EQ(engine.ControllersCreated(), 1u);
}

// When the browser process itself ends, the web view cannot be used again. The form closes it
// later from the message loop, creates a new environment and controller, and opens the start page
// there.
TEST_F(BrowserFormTest, AfterTheBrowserProcessEndedANewBrowserOpensTheStartPage) {
    Create();
    ASSERT_TRUE(form->ShowsAppPage());
    engine.ClearCalls();
    // Keeps the new environment from completing until the test says so, which gives time to look
    // at the form between the loss and the new browser.
    engine.holdEnvironmentCompletion = true;
    WebView().RaiseProcessFailed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
    EXPECT_TRUE(form->ShowsOtherDocument()) << "a close would wait for a page that is gone";
    EXPECT_EQ(engine.CountCalls("ICoreWebView2::Reload"), 0u)
        << "a closed web view reloads nothing";
    EXPECT_EQ(engine.CountCalls("ICoreWebView2Controller::Close"), 0u)
        << "not closed inside its own event";
    // Waits for the request for a new environment, which comes from the message loop after the
    // event has returned.
    ASSERT_TRUE(Platform::UiThread::PumpUntil(
        [&] { return engine.CountCalls("CreateCoreWebView2Environment") == 1; }, 5s));
    EXPECT_EQ(engine.CountCalls("ICoreWebView2Controller::Close"), 1u) << "the dead one is closed";
    // Releases the held creation; the controller and the start page follow while the loop runs.
    engine.CompleteEnvironmentCreation();
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return form->ShowsAppPage(); }, 5s));
    // ClearCalls does not reset this counter, so it holds the controller from Create and the new
    // one.
    EXPECT_EQ(engine.ControllersCreated(), 2u);
    // The start page is matched by its ending, since its address in the engine's form depends on
    // the target.
    const auto calls = engine.Calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const auto& call) {
                                return call.method == "ICoreWebView2::Navigate" &&
                                       call.argument.ends_with("/index.html");
                            }),
              1)
        << "the start page once, in the new web view";
    EXPECT_FALSE(engine.WebView()->closed);
}

TEST_F(BrowserFormTest, AnUnresponsiveRendererOrAFrameThatEndedLeavesThePageAsItIs) {
    Create();
    engine.ClearCalls();
    WebView().RaiseProcessFailed(2); // unresponsive: it may come back
    WebView().RaiseProcessFailed(3); // a frame's renderer: the top page lives on
    // Gives a reload or a new creation that was merely queued the chance to run, so that the zeros
    // below mean something.
    Platform::UiThread::ProcessPending();
    EXPECT_TRUE(form->ShowsAppPage());
    EXPECT_EQ(engine.CountCalls("ICoreWebView2::Reload"), 0u);
    EXPECT_EQ(engine.CountCalls("CreateCoreWebView2Environment"), 0u);
}

// The end of the first navigation hides the bar whatever its result, so a start page that fails
// does not leave it running. The second, successful one must not bring it back.
TEST_F(BrowserFormTest, HidesTheBusyBarForGoodAfterTheFirstNavigationEvenAFailedOne) {
    engine.autoNavigate = false;
    Create();
    EXPECT_TRUE(form->BusyBarVisible());
    WebView().RaiseNavigationCompleted(false, 9); // connection aborted
    EXPECT_FALSE(form->BusyBarVisible());
    WebView().RaiseNavigationCompleted(true, 0);
    EXPECT_FALSE(form->BusyBarVisible());
}

// The browser fills the area above the busy bar from its creation on, in a
// parent whose size never changes afterwards, then the whole form.
TEST_F(BrowserFormTest, TheBrowserFillsTheAreaAboveTheBusyBarThenTheWholeForm) {
    if constexpr (!Platform::IsWindows) {
        GTEST_SKIP() << "GTK sizes the pane from its parent's allocation, and this host is a fixed "
                        "container";
    }
    engine.autoNavigate = false;
    // Shown before the form is made, so that the layout can give the browser a real size.
    host->Show();
    Create();
    const auto height = [&] {
        return engine.Controller()->bounds.bottom - engine.Controller()->bounds.top;
    };
    // The bounds are set while the message loop runs, so a size of 0 at first is no failure yet.
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return height() > 0; }, 2s))
        << "the browser has no size";
    // A copy, taken because the engine's own bounds change when the bar goes.
    const RECT withBar = engine.Controller()->bounds;
    EXPECT_EQ(withBar.left, 0);
    EXPECT_EQ(withBar.top, 0);
    EXPECT_GT(withBar.right, 0);

    WebView().RaiseNavigationCompleted(true, 0);
    // The top is 0, as checked above, so the bottom edge equals the old height and any change of
    // height ends the wait.
    ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return height() != withBar.bottom; }, 2s));
    // The gain must be exactly the bar's height, and the width stays, so the browser grows only
    // downwards into the place the bar leaves.
    EXPECT_EQ(height(), withBar.bottom + Platform::BusyBarHeight);
    EXPECT_EQ(engine.Controller()->bounds.right, withBar.right);
}

// The decision goes by the address that asks. A foreign page is not denied: its state stays at the
// default, which leaves the question to the browser.
TEST_F(BrowserFormTest, GrantsPermissionsOnlyToTheApplicationsPages) {
    engine.autoNavigate = false;
    Create();
    EXPECT_EQ(
        WebView()
            .RaisePermissionRequested("file:///index.html", COREWEBVIEW2_PERMISSION_KIND_CAMERA)
            ->state,
        COREWEBVIEW2_PERMISSION_STATE_ALLOW);
    EXPECT_EQ(
        WebView()
            .RaisePermissionRequested("https://example.com/", COREWEBVIEW2_PERMISSION_KIND_CAMERA)
            ->state,
        COREWEBVIEW2_PERMISSION_STATE_DEFAULT);
}

TEST_F(BrowserFormTest, LeavesNewWindowsForOtherAddressesToTheBrowser) {
    engine.autoNavigate = false;
    Create();
    // With `handled` left false the browser opens the window itself.
    EXPECT_FALSE(WebView().RaiseNewWindowRequested("https://example.com/")->handled);
}

// Two conditions have to hold together, a page of the application on top and one as the target.
// Each case breaks at least one of them, and the event still counts as handled, so the browser
// does not open the file address itself.
TEST_F(BrowserFormTest, StartsFurtherInstancesOnlyForTheApplicationsPagesAskedByOne) {
    engine.autoNavigate = false;
    ScratchFolder beside;
    // Has to be set before Create, which copies it into the form's settings.
    appDirPath = beside.Path();
    Create();
    beside.Write("evil.html", "downloaded");
    struct Case {
        std::string top;
        std::string target;
    };
    // Every file: address is taken from the browser, and none of these
    // starts anything: a foreign top document asks, or the address is no
    // page of the app's.
    for (const Case& c : std::vector<Case>{{"https://example.com/", "file:///index.html"},
                                           {"file:///evil.html", "file:///index.html"},
                                           {"file:///index.html", "file:///evil.html"},
                                           {"file:///index.html", "file:///etc/passwd"}}) {
        SCOPED_TRACE(c.top + " -> " + c.target);
        // The form takes note of a new top document when its content begins to load, reading the
        // address from the web view, so `source` is set before the event is raised.
        WebView().source = c.top;
        WebView().RaiseContentLoading(false, 1);
        EXPECT_TRUE(WebView().RaiseNewWindowRequested(c.target)->handled);
    }
    EXPECT_FALSE(form->IsAppPage("file:///evil.html"));
    // Back on a page of the application the form counts it as such again: the earlier foreign
    // documents leave no lasting mark.
    WebView().source = "file:///index.html";
    WebView().RaiseContentLoading(false, 2);
    EXPECT_TRUE(form->ShowsAppPage());
}

TEST_F(BrowserFormTest, OnlyTheAppsPagesLeadIntoTheAppsAddresses) {
    engine.autoNavigate = false;
    Create();
    // Plays a navigation that went through: the address changes first, then the two events that
    // tell of it. RaiseNavigationStarting alone only asks whether a navigation may begin, and does
    // not make the address one that was shown.
    const auto commit = [&](const std::string& uri) {
        WebView().source = uri;
        WebView().RaiseSourceChanged(true);
        WebView().RaiseContentLoading(false, 1);
    };
    // The runtime's own start page opens from nowhere.
    EXPECT_FALSE(WebView().RaiseNavigationStarting("file:///index.html")->cancel);
    commit("file:///index.html");
    // The app's page goes anywhere, and frames anything.
    EXPECT_FALSE(WebView().RaiseNavigationStarting("file:///my%20page.html?x=1")->cancel);
    EXPECT_FALSE(WebView().RaiseFrameNavigationStarting("file:///evil.html")->cancel);
    EXPECT_FALSE(WebView().RaiseNavigationStarting("https://example.com/")->cancel);
    // Our own pages never redirect; a server that does is not the app.
    EXPECT_TRUE(WebView().RaiseNavigationStarting("file:///index.html", true)->cancel);
    commit("https://example.com/");
    // A foreign page takes the window back to a page it showed, but
    // nowhere else of the app's, and frames nothing of it.
    EXPECT_FALSE(WebView().RaiseNavigationStarting("file:///index.html")->cancel);
    // Only the exact address shown before is open to a foreign page. With "?steered=1" added it is
    // another one, and "my page.html" was begun above but not committed, so it does not count as
    // shown. The last one checks that the scheme's case makes no difference.
    for (const char* refused : {"file:///index.html?steered=1", "file:///evil.html",
                                "file:///my%20page.html", "FILE:///etc/passwd"}) {
        EXPECT_TRUE(WebView().RaiseNavigationStarting(refused)->cancel) << refused;
    }
    EXPECT_TRUE(WebView().RaiseFrameNavigationStarting("file:///index.html")->cancel);
    EXPECT_FALSE(WebView().RaiseNavigationStarting("https://example.org/")->cancel);
    // A file from the disk is no page of the app's either.
    commit("file:///evil.html");
    EXPECT_FALSE(form->ShowsAppPage());
    // The file on top lies beside the executable, so it is held to the same rule as a web page,
    // and "?q" makes this an address that was not shown.
    EXPECT_TRUE(WebView().RaiseNavigationStarting("file:///index.html?q")->cancel);
}

// Downloads, as WebView2 offers them: the event keeps the download waiting
// through a deferral while the user is asked, outside the event.
class BrowserFormDownloadTest : public BrowserFormTest {
  protected:
    // Builds on the base setup, which resets the engine; the switch and the folder therefore come
    // after it and before Create. The question to the user is replaced by one that records the
    // proposed path and returns `answer`.
    void SetUp() override {
        BrowserFormTest::SetUp();
        engine.autoNavigate = false;
        appDirPath = beside.Path();
        Create();
        form->AskDownloadDestination = [this](const std::string& proposed) {
            asked.push_back(proposed);
            return answer;
        };
    }

    // Makes `uri` the top document, the page on whose behalf the next download starts.
    void Show(const std::string& uri) {
        WebView().source = uri;
        WebView().RaiseContentLoading(false, 1);
    }

    // Waits until the event is over, the user asked or not.
    static bool Finished(const Engine::ComPtr<Engine::Fake::FakeDownloadStartingArgs>& download) {
        // Runs the message loop, since the question comes only after the event has returned. False
        // means that five seconds went by without an end.
        return Platform::UiThread::PumpUntil([&] { return download->finished; }, 5s);
    }

    // The path expected in the question: the user's Downloads folder with the file's name,
    // whatever folder the engine had proposed.
    static std::string InDownloads(const std::string& name) {
        return Shared::Paths::IncludeTrailingPathDelimiter(
                   Platform::KnownFolderPath(Platform::KnownFolder::Downloads)) +
               name;
    }

    ScratchFolder scratch;
    // Files beside the executable, which no app page is.
    ScratchFolder beside;
    std::vector<std::string> asked;
    // Empty until a test sets it, which stands for a user who declines.
    std::optional<std::string> answer;
};

TEST_F(BrowserFormDownloadTest, AnAppFileIsSavedFromTheArchiveWhereTheUserChose) {
    Show("file:///index.html");
    // Differs from the proposed name and contains a blank, so the result shows that the user's
    // path is taken over unchanged.
    answer = scratch.Path() + "chosen digits.bin";
    // As the engine names it (on Windows at the pages' reserved origin).
    const std::string address =
        Browser::TPageAddresses::ForTarget().ToEngine("file:///media/digits.bin");
    // No content is passed here: the bytes come from the form's own answer to the request, and so
    // from the archive.
    const auto download = WebView().PlayDownload(address, scratch.Path() + "digits.bin", false);
    ASSERT_TRUE(download);
    // The question is not asked inside the event: the deferral holds it.
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(download->finished);
    ASSERT_TRUE(Finished(download));
    // Asked exactly once, with the engine's file name moved into the Downloads folder.
    EXPECT_THAT(asked, ElementsAre(InDownloads("digits.bin")));
    EXPECT_TRUE(download->deferral->completed);
    EXPECT_FALSE(download->cancel);
    EXPECT_TRUE(download->handled) << "the engine's own download bar would show";
    EXPECT_EQ(download->resultFilePath, *answer);
    ASSERT_TRUE(download->saved);
    // Reads back what was really written, to show that the archive's ten bytes arrived under the
    // chosen name.
    std::ifstream saved(Shared::Paths::PathFromUtf8(*answer), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "0123456789");
}

TEST_F(BrowserFormDownloadTest, ADeclinedQuestionCancelsTheDownload) {
    Show("file:///index.html");
    const auto download = WebView().RaiseDownloadStarting(
        "https://example.com/report?id=3", scratch.Path() + "report (2).pdf", "remote");
    ASSERT_TRUE(Finished(download));
    // The name the engine gave it, from the server's answer.
    EXPECT_THAT(asked, ElementsAre(InDownloads("report (2).pdf")));
    // A declined question ends in a cancelled download with nothing saved. The deferral has to be
    // completed in this case too, or the engine would go on waiting for the decision.
    EXPECT_TRUE(download->cancel);
    EXPECT_FALSE(download->saved);
    EXPECT_TRUE(download->deferral->completed);
}

// The application's page may start a download without a gesture. Any other top document, a file
// beside the executable included, needs a navigation by the user to that very address. Where this
// is missing the download is cancelled without a question.
TEST_F(BrowserFormDownloadTest, APageNotTheAppsDownloadsOnlyWhatTheUserAskedFor) {
    beside.Write("evil.html", "downloaded");
    answer = scratch.Path() + "saved";
    struct Case {
        std::string top;
        std::string download;
        // How it starts: a navigation of the top document or of a frame,
        // or none the engine tells of (an <a download>, a script's blob).
        enum { Top, Frame, Unannounced } start;
        bool userInitiated;
        bool asks;
    };
    const std::string foreign = "https://example.com/";
    // The last case uses evil.html, a file that exists beside the executable, and still has to
    // come out like the foreign page without a gesture.
    const std::vector<Case> cases = {
        {"file:///index.html", "https://example.com/a.zip", Case::Top, false, true},
        {"file:///index.html", "file:///css/site.css", Case::Unannounced, false, true},
        {foreign, "https://example.com/a.zip", Case::Top, true, true},
        {foreign, "https://example.com/a.zip", Case::Frame, true, true},
        {foreign, "https://example.com/a.zip", Case::Top, false, false},
        {foreign, "https://example.com/a.zip", Case::Frame, false, false},
        {foreign, "https://example.com/a.zip", Case::Unannounced, false, false},
        {"file:///evil.html", "https://example.com/a.zip", Case::Top, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top + " -> " + c.download + " start " + std::to_string(c.start) +
                     (c.userInitiated ? " by the user" : ""));
        Show(c.top);
        asked.clear();
        const std::string engineProposal = scratch.Path() + "a.zip";
        // RaiseDownloadStarting plays the download alone, while PlayDownload also announces the
        // navigation that leads to it and says whether the user began it and whether it is in a
        // frame.
        const auto download = c.start == Case::Unannounced
                                  ? WebView().RaiseDownloadStarting(c.download, engineProposal)
                                  : WebView().PlayDownload(c.download, engineProposal,
                                                           c.userInitiated, c.start == Case::Frame);
        ASSERT_TRUE(download);
        ASSERT_TRUE(Finished(download));
        EXPECT_EQ(asked.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(download->cancel != FALSE, !c.asks);
        // A deferral is taken only where the user is asked; a refused download is cancelled inside
        // the event and needs none.
        EXPECT_EQ(static_cast<bool>(download->deferral), c.asks);
    }
    // A gesture for one address is none for another.
    Show(foreign);
    // A navigation by the user, but to /page. The download of /b.zip that follows must not borrow
    // its gesture.
    WebView().RaiseNavigationStarting("https://example.com/page", false, true);
    asked.clear();
    // Read straight from the returned event without running the message loop, so the refusal has
    // to be settled within it.
    EXPECT_TRUE(WebView().RaiseDownloadStarting("https://example.com/b.zip", "b.zip")->cancel);
    EXPECT_TRUE(asked.empty());
}

TEST_F(BrowserFormDownloadTest, OneDownloadIsAskedAboutAtATime) {
    Show("file:///index.html");
    Engine::ComPtr<Engine::Fake::FakeDownloadStartingArgs> second;
    // Replaces the fixture's question by one that starts another download while it is still open,
    // as a page could while a dialog runs.
    form->AskDownloadDestination = [&](const std::string& proposed) {
        asked.push_back(proposed);
        // The question runs a loop of its own, in which the page goes on.
        second = WebView().RaiseDownloadStarting("file:///js/main.js", "main.js", "main();");
        return std::optional<std::string>(scratch.Path() + "first.css");
    };
    const auto first = WebView().RaiseDownloadStarting("file:///css/site.css",
                                                       scratch.Path() + "site.css", "body{}");
    ASSERT_TRUE(Finished(first));
    EXPECT_TRUE(first->saved);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->finished);
    // The second download is cancelled at once rather than queued, and `asked` has one entry
    // because it did not reach the question.
    EXPECT_TRUE(second->cancel);
    EXPECT_EQ(asked.size(), 1u);
    // Once answered, the next asks again.
    const auto third = WebView().RaiseDownloadStarting("file:///js/main.js",
                                                       scratch.Path() + "main.js", "main();");
    ASSERT_TRUE(Finished(third));
    // The third question starts another nested download in its turn, which is cancelled as before,
    // so the count is two and not three.
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(BrowserFormTest, AFailedCreationStopsTheBusyBarAndIsToldOnceWithTheError) {
    // Either step of the creation may fail; no page comes after either.
    for (const bool environmentFails : {true, false}) {
        SCOPED_TRACE(environmentFails ? "environment" : "controller");
        // Clears the failure set in the previous pass, so that each pass tests one step alone.
        engine.Reset();
        (environmentFails ? engine.environmentResult : engine.controllerResult) =
            static_cast<HRESULT>(0x80070002);
        std::vector<HRESULT> told;
        Browser::TBrowserFormSettings settings;
        settings.StartPageURL = "file:///index.html";
        form = std::make_unique<TBrowserForm>(host->Handle(), std::move(settings));
        // Set only after the form exists. This is in time because the failure is reported from the
        // message loop, which first runs in the line below.
        form->OnCreationFailed = [&told](HRESULT result) { told.push_back(result); };
        ASSERT_TRUE(Platform::UiThread::PumpUntil([&] { return !told.empty(); }, 5s));
        // Runs the loop a little longer, so that a second report of the same failure would be
        // recorded and fail the check for exactly one.
        Platform::UiThread::PumpUntil([] { return false; }, 50ms);
        EXPECT_THAT(told, ElementsAre(static_cast<HRESULT>(0x80070002)));
        EXPECT_FALSE(form->BusyBarVisible());
        // Neither the script nor the navigation may be tried, as there is no web view to take
        // them.
        EXPECT_EQ(engine.CountCalls("ICoreWebView2::AddScriptToExecuteOnDocumentCreated"), 0u);
        EXPECT_EQ(engine.CountCalls("ICoreWebView2::Navigate"), 0u);
    }
}

// Both values are quoted even when they contain no blank, so the started instance gets two
// parameters, the application's ID first and the page's address second.
TEST(FurtherInstanceParameters, QuotesBothItemsSoAnyTextArrivesWhole) {
    EXPECT_EQ(Browser::FurtherInstanceParameters("com.example.app", "file:///page2.html"),
              R"("com.example.app" "file:///page2.html")");
}

} // namespace
