// What `vtlpack extract` decides to write for an archive an attacker made:
// every planned path must stay below the target, every name printed must be
// free of control characters, and the total must keep to the limit.

#include "archive/ZipArchive.hpp"
#include "shared/Unicode.hpp"
#include "vtlpack/ExtractionPlan.hpp"
#include "vtlpack/Vtlpack.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace {

// The explicit length of 4 keeps the zero byte in the searched set; taken as a C string, the
// literal would end before it. So "a/b", "c:" and a name with an embedded zero are all refused.
bool IsPlainName(std::string_view part) {
    return !part.empty() && part != "." && part != ".." &&
           part.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

// Judges bytes, not characters, so UTF-8 bytes from 0x80 up pass. Without the cast, 0xC3 would be
// negative where char is signed and count as a control character.
bool IsPrintable(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vantrel;
    Archive::TZipArchive archive;
    try {
        archive.SetStream(std::span(reinterpret_cast<const std::byte*>(data), size));
    } catch (const Archive::EZipError& error) {
        if (!IsPrintable(error.what())) {
            std::abort();
        }
        return 0;
    }
    try {
        const Vtlpack::ExtractionPlan plan = Vtlpack::PlanExtraction(archive, size);
        for (const Vtlpack::PlannedWrite& write : plan.writes) {
            if (write.parts.empty()) {
                std::abort();
            }
            for (const std::string& part : write.parts) {
                if (!IsPlainName(part)) {
                    std::abort();
                }
            }
        }
        // An input larger than ExtractionLimit raises the bound to its own size. Each entry must
        // be either planned or skipped, so the two lists add up to Count().
        if (plan.totalBytes > std::max<std::uint64_t>(Vtlpack::ExtractionLimit, size) ||
            plan.writes.size() + plan.skipped.size() != archive.Count()) {
            std::abort();
        }
    } catch (const Vtlpack::EVtlpackError& error) {
        if (!IsPrintable(error.what())) {
            std::abort();
        }
    }
    // Reached after a refused plan as well, since the handler above falls through: names must
    // print cleanly either way.
    for (const Archive::ZipEntry& entry : archive.Entries()) {
        if (!IsPrintable(Shared::Unicode::PrintableText(entry.name))) {
            std::abort();
        }
    }
    return 0;
}
