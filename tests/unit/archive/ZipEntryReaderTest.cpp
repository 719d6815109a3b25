/*
 * Exercises random access to single zip entries: seeking, reading in pieces, checksum and size
 * checks, and readers used from several threads. Each test gets archive bytes, wraps them with
 * OpenArchive, opens a TZipEntryReader by entry index and compares what it gives with the plain
 * content or with an expected result code. ReadAt folds content and failure into one string, so
 * both are checked by the same comparison. CraftedZip writes the zip records by hand for the test
 * that needs their sizes to disagree.
 */
#include "archive/ZipEntryReader.hpp"

#include "ArchiveFixtures.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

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
    // A longer request takes several calls of Read, each going on where the last one ended: 20000
    // bytes are asked for as 7001, 7001 and 5998 when every read fills its part of the buffer.
    Bytes buffer(7001);
    while (text.size() < count) {
        std::size_t read = 0;
        const std::size_t want = std::min(buffer.size(), count - text.size());
        // A failure discards the text gathered so far, so a caller sees either content or the
        // failure, not a mix of both.
        if (const ExtractResult result = reader.Read(std::span(buffer).first(want), read);
            result != ExtractResult::Extracted) {
            return "!" + std::to_string(static_cast<int>(result));
        }
        // A successful read of nothing is the end of the entry. Without this break, a count
        // reaching past the end would loop forever; with it the text is simply shorter than asked.
        if (read == 0) {
            break;
        }
        text += ToText(std::span(buffer).first(read));
    }
    return text;
}

// One entry together with the content it must give. The archive is held by a shared pointer so
// that a test can drop the last reference and see through a weak pointer that it is gone.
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
    // The deflated archive and its expected content are separate files beside the test executable,
    // so both must be in place before the tests run.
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
        // One reader serves all the steps below, so each read starts from the state the previous
        // one left behind.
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
        // substr cuts the count at the end of the content, so {size - 1, 100} expects one byte and
        // {size, 10} expects none.
        const auto part = [&](std::uint64_t at, std::uint64_t count) {
            return source.content.substr(at, count);
        };
        // Forwards, backwards, across interval boundaries and at the ends.
        const std::pair<std::uint64_t, std::uint64_t> reads[] = {
            {0, 100},           {size / 2, 5000},  {size - 10, 10},    {size, 10},      {3, 17},
            {Interval - 5, 10}, {size / 3, 20000}, {2 * Interval, 64}, {size - 1, 100}, {0, 1},
        };
        for (const auto& [at, count] : reads) {
            // substr throws for a start beyond the end. Should an entry be shorter than 2 *
            // Interval, the start moves to its end and both sides are empty.
            const std::uint64_t from = std::min(at, size);
            EXPECT_EQ(ReadAt(reader, from, count), part(from, count)) << "at " << at;
        }
        // The text already there must survive: ReadRest appends to its argument instead of
        // replacing it.
        std::string rest = "before:";
        ASSERT_EQ(reader.Seek(size - 1000), ExtractResult::Extracted);
        EXPECT_EQ(reader.ReadRest(rest), ExtractResult::Extracted);
        EXPECT_TRUE(rest == "before:" + source.content.substr(size - 1000));
        // The end itself is a valid position, as the {size, 10} read above showed; one byte
        // further is refused.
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
    // The count is exactly the entry's size, so the mismatch must come from the read that reaches
    // the end, not from one made after it.
    EXPECT_EQ(ReadAt(whole, 0, content.size()),
              "!" + std::to_string(static_cast<int>(ExtractResult::ChecksumMismatch)));
    std::size_t read = 0;
    Bytes buffer(10);
    EXPECT_EQ(whole.Read(buffer, read), ExtractResult::ChecksumMismatch) << "the failure stays";

    TZipEntryReader rest;
    ASSERT_EQ(TZipEntryReader::Open(*zip, 0, rest), ExtractResult::Extracted);
    std::string text;
    // A newly opened reader stands at the start, so ReadRest covers the whole entry without a Seek
    // and meets the same checksum.
    EXPECT_EQ(rest.ReadRest(text), ExtractResult::ChecksumMismatch);

    TZipEntryReader part;
    ASSERT_EQ(TZipEntryReader::Open(*zip, 0, part), ExtractResult::Extracted);
    // This read starts at Interval and stops before the damage, so it never has the whole entry to
    // check and gives the right bytes.
    EXPECT_EQ(ReadAt(part, Interval, 1000), ToText(std::span(content).subspan(Interval, 1000)));
}

TEST(ZipEntryReader, ReadersOutliveTheArchiveAndReadTheSameEntryOnSeveralThreads) {
    // The temporary vector dies at the end of this statement, which leaves source.archive as the
    // only owner. Keeping the vector would keep its other archives too, but the moved one would
    // still have a single owner.
    Source source = std::move(Sources().front());
    std::vector<TZipEntryReader> readers(4);
    for (TZipEntryReader& reader : readers) {
        ASSERT_EQ(TZipEntryReader::Open(*source.archive, 0, reader), ExtractResult::Extracted);
    }
    const std::weak_ptr<TZipArchive> gone = source.archive;
    source.archive.reset();
    // Proves that the archive object is really destroyed, so the reads below depend on nothing but
    // what the readers hold themselves.
    ASSERT_TRUE(gone.expired());
    std::vector<std::string> results(readers.size());
    {
        // The threads join when this vector leaves the block, so all results are written before
        // they are compared. Each thread uses its own reader and its own slot of results, which is
        // sized beforehand and never grows, so the test needs no lock.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < readers.size(); ++i) {
            threads.emplace_back([&, i] {
                // With four readers, reader 0 starts at 3 * Interval + 5 and reader 3 at 5, so
                // they work in different intervals at the same time. Each then goes back to
                // position 1. The index is captured by value because the loop changes it.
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
        // A new reader for each position makes that position the first one it is asked for.
        TZipEntryReader reader;
        ASSERT_EQ(TZipEntryReader::Open(*zip, 0, reader), ExtractResult::Extracted);
        // Nothing waits for the recording to end, so the read, and the end of the reader's life,
        // may come while it is still running.
        reader.RecordStatesAhead();
        EXPECT_EQ(ReadAt(reader, at, 100), text.substr(at, 100)) << at;
    }
}

TEST(ZipEntryReader, RefusesWhatExtractingRefuses) {
    const auto zip = OpenArchive(MakeZip({{"v.bin", ToBytes("text")}}, {.password = Password}),
                                 "another password");
    TZipEntryReader reader;
    // The wrong password is reported by Open, before any content is read.
    EXPECT_EQ(TZipEntryReader::Open(*zip, 0, reader), ExtractResult::WrongPassword);
    // The archive has one entry, so index 1 is just past the last.
    EXPECT_EQ(TZipEntryReader::Open(*zip, 1, reader), ExtractResult::NotFound);
}

// One deflated entry, unencrypted, whose three records of its size (central
// directory, local header, data descriptor) are given apart, as a crafted
// archive would give them.
struct CraftedSizes {
    std::uint32_t central;
    std::uint32_t local;
    // When set, the local header carries zeros for the checksum and the compressed size, and a
    // descriptor after the data carries the real ones. Otherwise `described` is not used.
    bool descriptor;
    std::uint32_t described;
};

// Only the uncompressed sizes come from the caller. The checksum and compressed size are the true
// ones wherever they are given, so a refusal can be put down to the sizes.
Bytes CraftedZip(const std::string& content, const CraftedSizes& sizes) {
    // The single deflate call with Z_FINISH needs room for all its output; the buffer is cut to
    // the real length afterwards.
    Bytes data(compressBound(static_cast<uLong>(content.size())) + 16);
    z_stream stream{};
    // Negative window bits give raw deflate data without zlib's header and trailer, which is the
    // form a zip entry holds.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(data.data());
    stream.avail_out = static_cast<uInt>(data.size());
    deflate(&stream, Z_FINISH);
    data.resize(stream.total_out);
    deflateEnd(&stream);
    const auto crc = static_cast<std::uint32_t>(crc32(
        0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    const auto compressed = static_cast<std::uint32_t>(data.size());

    Bytes zip;
    // Writes the lowest byte first, as zip records need: put(0x04034B50, 4) appends 50 4B 03 04.
    const auto put = [&zip](std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) {
            zip.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
        }
    };
    const std::string name = "e.bin";
    const std::uint16_t flags = sizes.descriptor ? 0x0008 : 0;
    put(0x04034B50, 4), put(20, 2), put(flags, 2), put(8, 2), put(0, 4);
    put(sizes.descriptor ? 0 : crc, 4), put(sizes.descriptor ? 0 : compressed, 4);
    put(sizes.local, 4), put(name.size(), 2), put(0, 2);
    for (const char c : name) {
        zip.push_back(static_cast<std::byte>(c));
    }
    zip.insert(zip.end(), data.begin(), data.end());
    if (sizes.descriptor) {
        put(0x08074B50, 4), put(crc, 4), put(compressed, 4), put(sizes.described, 4);
    }
    // Must be taken before the central directory is written, because the end record gives this
    // offset as the directory's start.
    const std::uint64_t directory = zip.size();
    put(0x02014B50, 4), put(20, 2), put(20, 2), put(flags, 2), put(8, 2), put(0, 4);
    put(crc, 4), put(compressed, 4), put(sizes.central, 4), put(name.size(), 2);
    // The last zero is the offset of the local header, which is right because that header is the
    // first thing in the archive.
    put(0, 2), put(0, 2), put(0, 2), put(0, 2), put(0, 4), put(0, 4);
    for (const char c : name) {
        zip.push_back(static_cast<std::byte>(c));
    }
    const std::uint64_t directorySize = zip.size() - directory;
    put(0x06054B50, 4), put(0, 2), put(0, 2), put(1, 2), put(1, 2);
    put(directorySize, 4), put(directory, 4), put(0, 2);
    return zip;
}

// Sizes that disagree, or that the data could never inflate to, are damage
// found when the entry is opened: nothing is inflated for them.
TEST(ZipEntryReader, RefusesSizesTheRecordsDisagreeOn) {
    const std::string content(64 * 1024, 'z');
    const auto size = static_cast<std::uint32_t>(content.size());
    // In the last case both headers agree on nearly 4 GiB, so comparing records finds nothing.
    // Deflate expands by about 1032 to 1 at most, and 65536 equal characters compress to far too
    // little data for that size.
    const struct {
        const char* what;
        CraftedSizes sizes;
        ExtractResult opened;
    } cases[] = {
        {"all records agree", {size, size, false, 0}, ExtractResult::Extracted},
        {"the descriptor agrees", {size, 0, true, size}, ExtractResult::Extracted},
        {"the local header says less", {size, size - 1, false, 0}, ExtractResult::Damaged},
        {"the descriptor says more", {size, 0, true, size + 1}, ExtractResult::Damaged},
        {"more than the data inflates to",
         {0xFFFFFFF0u, 0xFFFFFFF0u, false, 0},
         ExtractResult::Damaged},
    };
    for (const auto& c : cases) {
        const auto zip = OpenArchive(CraftedZip(content, c.sizes), "");
        TZipEntryReader reader;
        EXPECT_EQ(TZipEntryReader::Open(*zip, 0, reader), c.opened) << c.what;
        if (c.opened == ExtractResult::Extracted) {
            EXPECT_EQ(ReadAt(reader, 0, content.size() + 1), content) << c.what;
        }
    }
    // A central record that says less than the data holds: the content ends
    // where the record says, and the read that reaches it finds the damage.
    const auto zip = OpenArchive(CraftedZip(content, {size / 2, size / 2, false, 0}), "");
    TZipEntryReader reader;
    // Both headers say 32768, so they agree and opening succeeds; only inflating shows that the
    // data goes on.
    ASSERT_EQ(TZipEntryReader::Open(*zip, 0, reader), ExtractResult::Extracted);
    EXPECT_EQ(ReadAt(reader, 0, content.size()),
              "!" + std::to_string(static_cast<int>(ExtractResult::Damaged)));
}

} // namespace
} // namespace Vantrel::Archive
