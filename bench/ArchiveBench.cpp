// vtl_archive_bench: the archive's two performance figures.
//  1. Time from process start to the first entry extracted, for archives of
//     1 MB, 100 MB and 1 GB appended to a runtime stand-in (needs 1 GB of
//     free space in the temporary folder);
//     it must not grow with the archive, since the archive is mapped, not read.
//  2. Extraction throughput of a 100 MB stored, encrypted entry.
#include "archive/ArchivePassword.hpp"
#include "archive/ZipArchive.hpp"
#include "archive/ZipWriter.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Archive;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::uint64_t MB = 1024 * 1024;

// Pseudo-random content of any size without holding it in memory.
class NoiseBuffer : public std::streambuf {
  public:
    explicit NoiseBuffer(unsigned seed) : generator_(seed), chunk_(1 << 20) {}

  protected:
    int_type underflow() override {
        for (auto& c : chunk_) {
            c = static_cast<char>(generator_() & 0xFF);
        }
        setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
        return traits_type::to_int_type(chunk_[0]);
    }

  private:
    std::minstd_rand generator_;
    std::vector<char> chunk_;
};

class DiscardBuffer : public std::streambuf {
  protected:
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

void WriteArchive(std::ostream& out, std::uint64_t payloadSize) {
    TZipWriter writer(out, {.password = std::string(ArchivePassword())});
    NoiseBuffer noise(1);
    std::istream content(&noise);
    writer.AddEntry("app/payload.bin", content, payloadSize);
    const std::string settings = "[App]\nID=bench\nName=Bench\nDirName=app\n";
    writer.AddEntry(
        "vtl.ini", std::span(reinterpret_cast<const std::byte*>(settings.data()), settings.size()));
    writer.Finish();
}

double MedianMilliseconds(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void MeasureStartup(const fs::path& folder, std::uint64_t archiveSize) {
    const fs::path packaged = folder / ("packaged-" + std::to_string(archiveSize / MB) + "mb");
    {
        fs::copy_file(VTL_STARTUP_PROBE, packaged, fs::copy_options::overwrite_existing);
        std::ofstream out(packaged, std::ios::binary | std::ios::app);
        WriteArchive(out, archiveSize);
    }
    const std::string command = "'" + packaged.string() + "'";
    std::vector<double> samples;
    for (int run = 0; run < 21; ++run) {
        const auto start = Clock::now();
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "the probe failed for %llu MB\n",
                         static_cast<unsigned long long>(archiveSize / MB));
            std::exit(1);
        }
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("start to first entry, %5llu MB archive: median %7.2f ms, fastest %7.2f ms (%zu "
                "runs, file cached)\n",
                static_cast<unsigned long long>(archiveSize / MB), MedianMilliseconds(samples),
                *std::min_element(samples.begin(), samples.end()), samples.size());
    fs::remove(packaged);
}

void MeasureThroughput() {
    const std::uint64_t size = 100 * MB;
    std::ostringstream archive;
    WriteArchive(archive, size);
    const std::string bytes = archive.str();
    TZipArchive zip;
    zip.SetPassword(std::string(ArchivePassword()));
    zip.SetStream(std::span(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()));
    DiscardBuffer discard;
    std::ostream sink(&discard);
    double best = 0;
    double bestPerProcessorSecond = 0;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        const std::clock_t processorStart = std::clock();
        if (zip.Extract(0, sink) != ExtractResult::Extracted) {
            std::fprintf(stderr, "extraction failed\n");
            std::exit(1);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // On a busy machine the processor time tells the cost of the code itself.
        const double processorSeconds =
            static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
        best = std::max(best, static_cast<double>(size) / MB / seconds);
        bestPerProcessorSecond =
            std::max(bestPerProcessorSecond, static_cast<double>(size) / MB / processorSeconds);
    }
    std::printf("extraction of a 100 MB stored, encrypted entry: %.0f MB/s elapsed, %.0f MB per "
                "processor second (best of 5)\n",
                best, bestPerProcessorSecond);
}

} // namespace

int main() {
    const fs::path folder =
        fs::temp_directory_path() / ("vtl-archive-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    for (const std::uint64_t size : {1 * MB, 100 * MB, 1024 * MB}) {
        MeasureStartup(folder, size);
    }
    MeasureThroughput();
    fs::remove_all(folder);
    return 0;
}
