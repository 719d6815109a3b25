/*
 * Builds ZIP archives in memory and reads single entries back as text.
 */
#pragma once

#include "TestFiles.hpp"
#include "archive/ZipArchive.hpp"
#include "archive/ZipWriter.hpp"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Archive::Testing {

using NamedContent = std::pair<std::string, Bytes>;

inline Bytes MakeZip(const std::vector<NamedContent>& entries, ZipWriterOptions options) {
    std::ostringstream out;
    TZipWriter writer(out, std::move(options));
    for (const auto& [name, content] : entries) {
        // The current time is stored, so two archives of equal content may differ in bytes.
        writer.AddEntry(name, content, ToDosDateTime(std::chrono::system_clock::now()));
    }
    // Must precede out.str(): the ZIP directory comes after the entries.
    writer.Finish();
    return ToBytes(out.str());
}

inline std::string ExtractText(const TZipArchive& zip, std::string_view name) {
    std::ostringstream out;
    zip.ExtractToStream(name, out);
    return out.str();
}

} // namespace Vantrel::Archive::Testing
