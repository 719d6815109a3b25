// vtl_archive_bench: the archive's performance figures.
//  1. Time from process start to the settings entry extracted and the app's
//     documents listed (what a window needs before its first page; see
//     StartupProbe.cpp), for archives of
//     1 MB, 100 MB and 1 GB appended to a runtime stand-in (needs 1 GB of
//     free space in the temporary folder);
//     it must not grow with the archive, since the archive is mapped, not read.
//  2. The same for archives of 10, 2,000 and 70,000 small entries, the runs
//     of the three interleaved: it must not grow with the number of entries.
//     The time to the process's end is shown beside it, which adds what
//     ending takes (the index freed, the archive unmapped).
//  3. Extraction throughput of a 100 MB stored, encrypted entry.
//  4. Serving throughput: a 100 MB stored entry read from its start in the
//     parts a page's stream asks for, encrypted and plain, runs interleaved;
//     wall-clock and per processor second, which on a busy machine tells the
//     cost of the code itself.
// Arguments name the figures to measure (size, entries, extract, serve);
// without any, all are.
#include "archive/ArchivePassword.hpp"
#include "archive/ZipArchive.hpp"
#include "archive/ZipEntryReader.hpp"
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
#include <string_view>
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

// What every bench app holds besides its payload: the probe reads the
// settings and looks for the start page among the documents.
const std::string Settings = "[App]\nID=bench\nName=Bench\nDirName=app\n";
const std::string StartPage = "<!DOCTYPE html><title>Bench</title>\n";

void AddText(TZipWriter& writer, const std::string& name, std::string_view text) {
    writer.AddEntry(name, std::as_bytes(std::span(text.data(), text.size())));
}

void WriteArchive(std::ostream& out, std::uint64_t payloadSize,
                  std::string password = std::string(ArchivePassword())) {
    TZipWriter writer(out, {.password = std::move(password)});
    NoiseBuffer noise(1);
    std::istream content(&noise);
    writer.AddEntry("app/payload.bin", content, payloadSize);
    AddText(writer, "vtl.ini", Settings);
    AddText(writer, "app/index.html", StartPage);
    writer.Finish();
}

double MedianMilliseconds(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// "median [fastest-slowest]", with `decimals` decimals.
std::string Summary(std::vector<double> samples, int decimals) {
    std::sort(samples.begin(), samples.end());
    char text[128];
    std::snprintf(text, sizeof text, "%.*f [%.*f-%.*f]", decimals, samples[samples.size() / 2],
                  decimals, samples.front(), decimals, samples.back());
    return text;
}

// One run of a packaged probe: from its start to the point where it has
// done what start needs (the time it prints), and to its end.
struct ProbeRun {
    double ready = 0;
    double whole = 0;
};

ProbeRun RunProbe(const fs::path& program) {
    const std::string command = "'" + program.string() + "'";
    const auto start = Clock::now();
    FILE* output = popen(command.c_str(), "r");
    long long readyAt = 0;
    const bool printed = output != nullptr && std::fscanf(output, "%lld", &readyAt) == 1;
    if (output == nullptr || pclose(output) != 0 || !printed) {
        std::fprintf(stderr, "the probe failed: %s\n", program.string().c_str());
        std::exit(1);
    }
    const auto ready = Clock::time_point(std::chrono::nanoseconds(readyAt));
    return {std::chrono::duration<double, std::milli>(ready - start).count(),
            std::chrono::duration<double, std::milli>(Clock::now() - start).count()};
}

// The system's load average, where it says one: a shared machine's other
// work moves the start figures by milliseconds.
std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    return file >> one >> five >> fifteen ? one + " " + five + " " + fifteen : "unknown";
}

void MeasureStartupByEntries(const fs::path& folder) {
    const std::vector<std::size_t> counts = {10, 2000, 70000};
    std::vector<fs::path> programs;
    for (const std::size_t count : counts) {
        programs.push_back(folder / ("packaged-" + std::to_string(count) + "-entries"));
        fs::copy_file(VTL_STARTUP_PROBE, programs.back(), fs::copy_options::overwrite_existing);
        std::ofstream out(programs.back(), std::ios::binary | std::ios::app);
        TZipWriter writer(out, {.password = std::string(ArchivePassword())});
        AddText(writer, "vtl.ini", Settings);
        AddText(writer, "app/index.html", StartPage);
        // The files of a large app: mostly scripts, styles, images and data,
        // one in 25 a document of its own.
        constexpr std::string_view extensions[] = {".js", ".css", ".png", ".json", ".map", ".txt"};
        for (std::size_t i = 2; i < count; ++i) {
            const std::string_view extension = i % 50 == 0   ? ".html"
                                               : i % 50 == 1 ? ".svg"
                                                             : extensions[i % 6];
            AddText(writer,
                    "app/assets/" + std::to_string(i % 100) + "/file-" + std::to_string(i) +
                        std::string(extension),
                    "file " + std::to_string(i) + " of a large app\n");
        }
        writer.Finish();
    }
    std::vector<std::vector<double>> ready(counts.size());
    std::vector<std::vector<double>> whole(counts.size());
    const std::string loadBefore = LoadAverage();
    for (int run = 0; run < 31; ++run) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            // Each run starts with another of the three, so none is always
            // the one that follows a particular other.
            const std::size_t which = (i + static_cast<std::size_t>(run)) % counts.size();
            const ProbeRun probe = RunProbe(programs[which]);
            ready[which].push_back(probe.ready);
            whole[which].push_back(probe.whole);
        }
    }
    for (std::size_t i = 0; i < counts.size(); ++i) {
        std::printf("start to settings and documents, %6zu entries: %s ms, median %+.2f ms against "
                    "%zu entries; to the process's end %s ms, median %+.2f ms (%zu interleaved "
                    "runs)\n",
                    counts[i], Summary(ready[i], 2).c_str(),
                    MedianMilliseconds(ready[i]) - MedianMilliseconds(ready[0]), counts[0],
                    Summary(whole[i], 2).c_str(),
                    MedianMilliseconds(whole[i]) - MedianMilliseconds(whole[0]), ready[i].size());
        fs::remove(programs[i]);
    }
    std::printf("load average %s before these runs, %s after\n", loadBefore.c_str(),
                LoadAverage().c_str());
}

void MeasureStartup(const fs::path& folder, std::uint64_t archiveSize) {
    const fs::path packaged = folder / ("packaged-" + std::to_string(archiveSize / MB) + "mb");
    {
        fs::copy_file(VTL_STARTUP_PROBE, packaged, fs::copy_options::overwrite_existing);
        std::ofstream out(packaged, std::ios::binary | std::ios::app);
        WriteArchive(out, archiveSize);
    }
    std::vector<double> samples;
    for (int run = 0; run < 21; ++run) {
        samples.push_back(RunProbe(packaged).ready);
    }
    std::printf(
        "start to settings and documents, %5llu MB archive: median %7.2f ms, fastest %7.2f ms (%zu "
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

struct ServingArchive {
    std::string bytes;
    TZipArchive zip;
};

// Reads the entry through as the page's stream does: parts of 64 KiB from
// one reader, which checks the checksum at the end.
void ServeWhole(const TZipArchive& zip) {
    TZipEntryReader reader;
    if (TZipEntryReader::Open(zip, 0, reader) != ExtractResult::Extracted) {
        std::fprintf(stderr, "the entry cannot be opened\n");
        std::exit(1);
    }
    std::vector<std::byte> part(64 * 1024);
    for (;;) {
        std::size_t read = 0;
        if (reader.Read(part, read) != ExtractResult::Extracted) {
            std::fprintf(stderr, "reading failed\n");
            std::exit(1);
        }
        if (read == 0) {
            return;
        }
    }
}

void MeasureServing() {
    const std::uint64_t size = 100 * MB;
    const char* names[] = {"encrypted", "plain"};
    ServingArchive archives[2];
    for (int i = 0; i < 2; ++i) {
        std::ostringstream out;
        WriteArchive(out, size, i == 0 ? std::string(ArchivePassword()) : std::string());
        archives[i].bytes = out.str();
        archives[i].zip.SetPassword(std::string(ArchivePassword()));
        archives[i].zip.SetStream(
            std::span(reinterpret_cast<const std::byte*>(archives[i].bytes.data()),
                      archives[i].bytes.size()));
    }
    std::vector<double> wall[2];
    std::vector<double> processor[2];
    for (int run = 0; run < 7; ++run) {
        for (int k = 0; k < 2; ++k) {
            const int i = (k + run) % 2;
            const auto start = Clock::now();
            const std::clock_t processorStart = std::clock();
            ServeWhole(archives[i].zip);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const double processorSeconds =
                static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
            wall[i].push_back(static_cast<double>(size) / MB / seconds);
            processor[i].push_back(static_cast<double>(size) / MB / processorSeconds);
        }
    }
    for (int i = 0; i < 2; ++i) {
        std::printf("serving a 100 MB stored %-9s entry in 64 KiB parts: %s MB/s elapsed, %s MB "
                    "per processor second (%zu interleaved runs)\n",
                    names[i], Summary(wall[i], 0).c_str(), Summary(processor[i], 0).c_str(),
                    wall[i].size());
    }
}

} // namespace

int main(int argc, char** argv) {
    // Names of figures to measure (size entries extract serve); all without.
    const auto selected = [&](std::string_view name) {
        return argc < 2 || std::find(argv + 1, argv + argc, name) != argv + argc;
    };
    const fs::path folder =
        fs::temp_directory_path() / ("vtl-archive-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    if (selected("size")) {
        for (const std::uint64_t size : {1 * MB, 100 * MB, 1024 * MB}) {
            MeasureStartup(folder, size);
        }
    }
    if (selected("entries")) {
        MeasureStartupByEntries(folder);
    }
    if (selected("extract")) {
        MeasureThroughput();
    }
    if (selected("serve")) {
        MeasureServing();
    }
    fs::remove_all(folder);
    return 0;
}
