// vtl_archive_probe ENTRY OUTPUT: extracts ENTRY of the archive appended to
// this program into OUTPUT. Exit codes: 0 done, 2 usage, 3 nothing
// appended, 4 unreadable archive, 5 no such entry, 6 extraction failed.
#include "archive/ArchivePassword.hpp"
#include "archive/ExeUtils.hpp"
#include "archive/ZipArchive.hpp"
#include "platform/CommandLine.hpp"
#include "platform/Utf8Path.hpp"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    using namespace Vantrel;
    const auto arguments = Platform::CommandLineArguments(argc, argv);
    if (arguments.size() != 3) {
        std::cerr << "usage: vtl_archive_probe ENTRY OUTPUT\n";
        return 2;
    }
    Archive::TExeUtils utils;
    if (!utils.ExeHasAttachedStub()) {
        return 3;
    }
    Archive::TZipArchive zip;
    zip.SetPassword(std::string(Archive::ArchivePassword()));
    try {
        utils.OpenZipFromExe(zip);
    } catch (const Archive::EZipError& error) {
        std::cerr << error.what() << "\n";
        return 4;
    }
    const int index = zip.FindFile(arguments[1]);
    if (index < 0) {
        return 5;
    }
    std::ofstream output(Platform::PathFromUtf8(arguments[2]), std::ios::binary);
    const auto result = zip.Extract(static_cast<std::size_t>(index), output);
    output.close();
    return result == Archive::ExtractResult::Extracted && output ? 0 : 6;
}
