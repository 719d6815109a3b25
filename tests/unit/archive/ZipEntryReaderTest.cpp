#include "archive/ZipEntryReader.hpp"

#include "ArchiveFixtures.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace Vantrel::Archive {
namespace {

using namespace Testing;

constexpr const char* Password = "entry-reader-password";
constexpr std::uint64_t Interval = TZipEntryReader::CheckpointInterval;

// Reads `count` bytes from `position`, by small reads as a browser's stream
// would; "!" and the result's number when a step fails.
std::string ReadAt(TZipEntryReader& reader, std::uint64_t position, std::size_t count) {
    if (const ExtractResult sought = reader.Seek(position); sought != ExtractResult::Extracted) {
        return "!" + std::to_string(static_cast<int>(sought));
    }
    std::string text;
    Bytes buffer(7001);
    while (text.size() < count) {
        std::size_t read = 0;
        const std::size_t want = std::min(buffer.size(), count - text.size());
        if (const ExtractResult result = reader.Read(std::span(buffer).first(want), read);
            result != ExtractResult::Extracted) {
            return "!" + std::to_string(static_cast<int>(result));
        }
        if (read == 0) {
            break;
        }
        text += ToText(std::span(buffer).first(read));
    }
    return text;
}

struct Source {
    std::string name;
    std::shared_ptr<TZipArchive> archive;
    std::string entry;
    std::string content;
};

std::shared_ptr<TZipArchive> OpenArchive(Bytes bytes, const std::string& password) {
    auto zip = std::make_shared<TZipArchive>();
    zip->SetPassword(password);
    zip->SetStream(std::move(bytes));
    return zip;
}

std::vector<Source> Sources() {
    // Past a few intervals, ending inside one.
    const Bytes large = RandomBytes(3 * Interval + 12345, 21);
    const auto folder = TestExecutableFolder();
    return {
        {"encrypted stored",
         OpenArchive(MakeZip({{"v.bin", large}}, {.password = Password}), Password), "v.bin",
         ToText(large)},
        {"plain stored", OpenArchive(MakeZip({{"v.bin", large}}, {}), ""), "v.bin", ToText(large)},
        {"encrypted deflated",
         OpenArchive(ReadFile(folder / "infozip-long-deflated.zip"), "infozip-password"),
         "long.txt", ToText(ReadFile(folder / "infozip-long-input" / "long.txt"))},
    };
}

TEST(ZipEntryReader, ReadsAnyPartInAnyOrder) {
    for (const Source& source : Sources()) {
        SCOPED_TRACE(source.name);
        TZipEntryReader reader;
        ASSERT_EQ(TZipEntryReader::Open(
                      *source.archive,
                      static_cast<std::size_t>(source.archive->FindFile(source.entry)), reader),
                  ExtractResult::Extracted);
        const std::uint64_t size = source.content.size();
        ASSERT_EQ(reader.Size(), size);
        // Whole, checked against its checksum, and still good after the end.
        EXPECT_TRUE(ReadAt(reader, 0, size + 1) == source.content);
        std::size_t none = 0;
        EXPECT_EQ(reader.Read({}, none), ExtractResult::Extracted);
        const auto part = [&](std::uint64_t at, std::uint64_t count) {
            return source.content.substr(at, count);
        };
        // Forwards, backwards, across interval boundaries and at the ends.
        const std::pair<std::uint64_t, std::uint64_t> reads[] = {
            {0, 100},           {size / 2, 5000},  {size - 10, 10},    {size, 10},      {3, 17},
            {Interval - 5, 10}, {size / 3, 20000}, {2 * Interval, 64}, {size - 1, 100}, {0, 1},
        };
        for (const auto& [at, count] : reads) {
            const std::uint64_t from = std::min(at, size);
            EXPECT_EQ(ReadAt(reader, from, count), part(from, count)) << "at " << at;
        }
        std::string rest = "before:";
        ASSERT_EQ(reader.Seek(size - 1000), ExtractResult::Extracted);
        EXPECT_EQ(reader.ReadRest(rest), ExtractResult::Extracted);
        EXPECT_TRUE(rest == "before:" + source.content.substr(size - 1000));
        EXPECT_EQ(reader.Seek(size + 1), ExtractResult::Damaged);
    }
}

TEST(ZipEntryReader, AReadFromTheStartToTheEndIsCheckedAndAPartBeforeTheDamageIsServed) {
    const Bytes content = RandomBytes(2 * Interval + 99, 5);
    Bytes archive = MakeZip({{"v.bin", content}}, {.password = Password});
    // The header, the name, the encryption header, then the content: a
    // byte near its end.
    archive[30 + 5 + 12 + content.size() - 3] ^= std::byte{0x01};
    const auto zip = OpenArchive(archive, Password);
    TZipEntryReader whole;
    ASSERT_EQ(TZipEntryReader::Open(*zip, 0, whole), ExtractResult::Extracted);
    EXPECT_EQ(ReadAt(whole, 0, content.size()),
              "!" + std::to_string(static_cast<int>(ExtractResult::ChecksumMismatch)));
    std::size_t read = 0;
    Bytes buffer(10);
    EXPECT_EQ(whole.Read(buffer, read), ExtractResult::ChecksumMismatch) << "the failure stays";

    TZipEntryReader rest;
    ASSERT_EQ(TZipEntryReader::Open(*zip, 0, rest), ExtractResult::Extracted);
    std::string text;
    EXPECT_EQ(rest.ReadRest(text), ExtractResult::ChecksumMismatch);

    TZipEntryReader part;
    ASSERT_EQ(TZipEntryReader::Open(*zip, 0, part), ExtractResult::Extracted);
    EXPECT_EQ(ReadAt(part, Interval, 1000), ToText(std::span(content).subspan(Interval, 1000)));
}

TEST(ZipEntryReader, ReadersOutliveTheArchiveAndReadTheSameEntryOnSeveralThreads) {
    Source source = std::move(Sources().front());
    std::vector<TZipEntryReader> readers(4);
    for (TZipEntryReader& reader : readers) {
        ASSERT_EQ(TZipEntryReader::Open(*source.archive, 0, reader), ExtractResult::Extracted);
    }
    const std::weak_ptr<TZipArchive> gone = source.archive;
    source.archive.reset();
    ASSERT_TRUE(gone.expired());
    std::vector<std::string> results(readers.size());
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < readers.size(); ++i) {
            threads.emplace_back([&, i] {
                const std::uint64_t at = (readers.size() - 1 - i) * Interval + 5;
                results[i] = ReadAt(readers[i], at, 1000) + ReadAt(readers[i], 1, 10);
            });
        }
    }
    for (std::size_t i = 0; i < readers.size(); ++i) {
        const std::uint64_t at = (readers.size() - 1 - i) * Interval + 5;
        EXPECT_EQ(results[i], source.content.substr(at, 1000) + source.content.substr(1, 10)) << i;
    }
}

// Its states are recorded ahead on another thread meanwhile.
TEST(ZipEntryReader, ALargeEncryptedEntryIsReadFarFromItsStartAtOnce) {
    const Bytes content = RandomBytes(TZipEntryReader::LargeEntrySize + Interval / 2, 9);
    const auto zip = OpenArchive(MakeZip({{"v.bin", content}}, {.password = Password}), Password);
    const std::string text = ToText(content);
    for (const std::uint64_t at : {content.size() - 100, content.size() / 2, std::size_t{5}}) {
        TZipEntryReader reader;
        ASSERT_EQ(TZipEntryReader::Open(*zip, 0, reader), ExtractResult::Extracted);
        reader.RecordStatesAhead();
        EXPECT_EQ(ReadAt(reader, at, 100), text.substr(at, 100)) << at;
    }
}

TEST(ZipEntryReader, RefusesWhatExtractingRefuses) {
    const auto zip = OpenArchive(MakeZip({{"v.bin", ToBytes("text")}}, {.password = Password}),
                                 "another password");
    TZipEntryReader reader;
    EXPECT_EQ(TZipEntryReader::Open(*zip, 0, reader), ExtractResult::WrongPassword);
    EXPECT_EQ(TZipEntryReader::Open(*zip, 1, reader), ExtractResult::NotFound);
}

} // namespace
} // namespace Vantrel::Archive
