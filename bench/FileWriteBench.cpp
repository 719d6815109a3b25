// The memory the page's file writes take, run by hand under /usr/bin/time -v
// (its "Maximum resident set size"):
//   vtl_file_write_bench text|base64 MIB FOLDER   writeTextFile / decodeToFile
//                                                  of MIB mebibytes
//   vtl_file_write_bench extract MIB FOLDER        extractFile of an archive
//                                                  entry of MIB mebibytes
// Each call goes through the dispatcher as a page's would, from the message
// text on; the text itself is part of what is measured. FOLDER holds the
// archive and the written file, which are left there.
#include "../tests/unit/RecordingWindow.hpp"
#include "archive/MemIniFile.hpp"
#include "archive/ZipArchive.hpp"
#include "archive/ZipWriter.hpp"
#include "bridge/BridgeHost.hpp"
#include "bridge/BrowserExternalModule.hpp"
#include "platform/MappedFile.hpp"
#include "platform/Utf8Path.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Vantrel;

class PrintingHost final : public Bridge::IBridgeHost {
  public:
    void PostWebMessageAsJson(const std::string& json) override {
        std::printf("%.200s\n", json.c_str());
    }
    void ExecuteScript(const std::string&) override {}
    double ZoomFactor() override { return 1.0; }
    void SetZoomFactor(double) override {}
};

// An archive of one stored entry of `size` bytes, each written a piece at a
// time.
void WriteArchive(const std::string& folder, std::uint64_t size) {
    const std::string source = folder + "bench-source.bin";
    {
        std::ofstream out(Platform::PathFromUtf8(source), std::ios::binary);
        const std::string piece(1 << 20, 'b');
        for (std::uint64_t done = 0; done < size; done += piece.size()) {
            out.write(piece.data(), static_cast<std::streamsize>(
                                        std::min<std::uint64_t>(piece.size(), size - done)));
        }
    }
    std::ifstream in(Platform::PathFromUtf8(source), std::ios::binary);
    std::ofstream out(Platform::PathFromUtf8(folder + "bench.zip"), std::ios::binary);
    Archive::TZipWriter writer(out, {"bench"});
    writer.AddEntry("app/big.bin", in, size);
    writer.Finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s text|base64|extract MIB FOLDER\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::uint64_t size = std::strtoull(argv[2], nullptr, 10) << 20;
    const std::string folder = std::string(argv[3]) + "/";

    PrintingHost host;
    Testing::RecordingWindow window;
    Archive::TMemIniFile ini;
    Archive::TZipArchive zip;
    nlohmann::json message{{"uuid", "u"}};
    const bool extract = mode == "extract";
    // The archive is read only once the call runs, after it is opened below.
    Bridge::TBrowserExternalModule module(Bridge::TBridgeContext(
        host, window,
        {.ProjectINI = ini, .ExeZip = extract ? &zip : nullptr, .AppDirPath = folder}));
    if (extract) {
        const std::string archive = folder + "bench.zip";
        WriteArchive(folder, size);
        zip.SetPassword("bench");
        Platform::MappedFile mapped = Platform::MappedFile::Open(archive);
        const std::uint64_t length = mapped.Bytes().size();
        zip.SetStream(std::move(mapped), 0, length);
        message["id"] = 30004;
        message["data"] = {{"sourceFile", "app/big.bin"}, {"targetFile", folder + "out.bin"}};
    } else {
        // Written out directly, lines of 80 characters, so that no second
        // copy of it is counted.
        const char symbol = mode == "text" ? 'x' : 'A';
        std::string text = "{\"id\":" + std::string(mode == "text" ? "30003" : "90001") +
                           ",\"uuid\":\"u\",\"data\":{\"filePath\":\"out.bin\",\"contents\":\"";
        text.reserve(text.size() + static_cast<std::size_t>(size + size / 80) + 8);
        for (std::uint64_t at = 0; at < size; ++at) {
            if (at % 81 == 80) {
                text += "\\n";
            } else {
                text += symbol;
            }
        }
        text += "\"}}";
        module.DispatchWebMessage(text, "file:///index.html");
        return 0;
    }
    std::string text = message.dump();
    message = nullptr;
    module.DispatchWebMessage(text, "file:///index.html");
    return 0;
}
