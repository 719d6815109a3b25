// Archives beyond the classic format's limits: more than 65,535 entries and
// an entry over 4 GiB, written by our writer and read back as the runtime
// reads an app.

#include "ArchiveFixtures.hpp"
#include "archive/ZipArchive.hpp"
#include "archive/ZipEntryReader.hpp"
#include "archive/ZipFormat.hpp"
#include "archive/ZipWriter.hpp"
#include "platform/MappedFile.hpp"
#include "platform/Utf8Path.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <streambuf>

namespace Vantrel::Archive {
namespace {

using namespace Testing;

// Looks for both signatures anywhere in the raw bytes, without parsing the archive. This proves
// that the writer really switched to ZIP64, which the reading tests alone would not show.
bool HoldsZip64EndRecords(std::span<const std::byte> archive) {
    const auto has = [&](std::uint32_t signature) {
        std::byte bytes[4];
        std::memcpy(bytes, &signature, 4);
        return std::search(archive.begin(), archive.end(), bytes, bytes + 4) != archive.end();
    };
    return has(ZipFormat::Zip64EndOfCentralDirectorySignature) &&
           has(ZipFormat::Zip64LocatorSignature);
}

TEST(Zip64, MoreEntriesThanTheClassicDirectoryCountsAreAllFound) {
    constexpr std::size_t count = 70000;
    std::vector<NamedContent> entries;
    for (std::size_t i = 0; i < count; ++i) {
        // The running number makes each name unique, and the content equals the name, so
        // extracting an entry also proves that it is the right one.
        const std::string name = "app/" + std::to_string(i % 97) + "/File-" + std::to_string(i);
        entries.emplace_back(name, ToBytes(name));
    }
    const Bytes bytes = MakeZip(entries, {});
    ASSERT_TRUE(HoldsZip64EndRecords(bytes));
    TZipArchive zip;
    zip.SetStream(std::span<const std::byte>(bytes));
    ASSERT_EQ(zip.Count(), count);
    // Probes both ends of the directory and the indexes around 65,535, where a 16-bit count would
    // run out.
    for (const std::size_t i :
         {std::size_t{0}, std::size_t{65534}, std::size_t{65535}, std::size_t{65536}, count - 1}) {
        const std::string& name = entries[i].first;
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
        EXPECT_EQ(zip.FindFile(upper), static_cast<int>(i)) << name;
        EXPECT_EQ(ExtractText(zip, name), name);
        EXPECT_EQ(zip.Entry(i).name, name);
    }
    EXPECT_EQ(zip.FindFile("app/0/File-70000"), -1);
    EXPECT_EQ(zip.Entries().size(), count);
}

// Zeros without end, the last `tail` bytes of `size` excepted.
class ZerosThenTail final : public std::streambuf {
  public:
    // The tail must not be longer than size, since the zeros end at the unsigned difference of the
    // two.
    ZerosThenTail(std::uint64_t size, std::string tail) : size_(size), tail_(std::move(tail)) {}

  protected:
    // Serves bulk reads such as istream::read. Reads of single characters go through underflow,
    // which is not overridden and reports the end of the stream.
    std::streamsize xsgetn(char* into, std::streamsize count) override {
        const std::uint64_t tailStart = size_ - tail_.size();
        for (std::streamsize i = 0; i < count;) {
            if (position_ >= size_) {
                return i;
            }
            if (position_ < tailStart) {
                // Limits the run to the zeros that are left, so one call can cross from the zeros
                // into the tail.
                const auto zeros = static_cast<std::streamsize>(std::min<std::uint64_t>(
                    static_cast<std::uint64_t>(count - i), tailStart - position_));
                std::memset(into + i, 0, static_cast<std::size_t>(zeros));
                i += zeros;
                position_ += static_cast<std::uint64_t>(zeros);
            } else {
                into[i++] = tail_[static_cast<std::size_t>(position_++ - tailStart)];
            }
        }
        return count;
    }

  private:
    std::uint64_t size_;
    std::string tail_;
    std::uint64_t position_ = 0;
};

// Writes to a file, leaving a hole where a whole block of zeros would go,
// so an archive of gigabytes of zeros takes almost no disk.
class SparseFileWriter final : public std::streambuf {
  public:
    explicit SparseFileWriter(const std::filesystem::path& path)
        : file_(path, std::ios::binary | std::ios::trunc) {}

    // Call this after the last write. Stream errors persist, so the result also covers writes that
    // failed earlier.
    bool Close() {
        // A hole at the end needs its last byte written to give the file its size.
        if (holeAtEnd_) {
            file_.seekp(static_cast<std::streamoff>(written_ - 1));
            file_.put('\0');
        }
        file_.close();
        return !file_.fail();
    }

  protected:
    // Cuts each call into pieces of 64 KiB, counted from the start of that call: 150,000 bytes
    // become two full pieces and one of 18,928. Only a full piece of zeros is skipped; a shorter
    // one is written even if it is all zeros. The position advances either way, and seeking to it
    // before the next write is what leaves the hole.
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        constexpr std::streamsize block = 64 * 1024;
        for (std::streamsize at = 0; at < count; at += block) {
            const std::streamsize length = std::min(block, count - at);
            if (length == block &&
                std::all_of(bytes + at, bytes + at + length, [](char c) { return c == 0; })) {
                holeAtEnd_ = true;
            } else {
                file_.seekp(static_cast<std::streamoff>(written_));
                file_.write(bytes + at, length);
                holeAtEnd_ = false;
            }
            written_ += static_cast<std::uint64_t>(length);
        }
        return file_ ? count : 0;
    }
    // Single characters arrive here because no put area is set up. An eof argument carries nothing
    // to write and must still be answered with a value other than eof, which means success.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

  private:
    std::ofstream file_;
    // Length of the archive so far, holes included; also the offset of the next write.
    std::uint64_t written_ = 0;
    bool holeAtEnd_ = false;
};

TEST(Zip64, AnEntryOver4GiBIsWrittenAndReadAtAnyPosition) {
    constexpr std::uint64_t size = 4608ull * 1024 * 1024 + 5; // 4.5 GiB and a few bytes
    const std::string tail = "the end of a large file";
    TemporaryFolder folder;
    const std::filesystem::path path = folder / "large.zip";
    {
        // The inner scope destroys the writer and streams before the file is mapped. Finish must
        // come before Close, so that the end of the archive reaches the file.
        SparseFileWriter sparse(path);
        std::ostream out(&sparse);
        TZipWriter writer(out, {});
        writer.AddEntry("vtl.ini", ToBytes("[App]\n"));
        ZerosThenTail zeros(size, tail);
        std::istream content(&zeros);
        writer.AddEntry("app/large.bin", content, size);
        writer.AddEntry("app/after.txt", ToBytes("after the large one"));
        writer.Finish();
        ASSERT_TRUE(sparse.Close());
    }
    Platform::MappedFile mapped = Platform::MappedFile::Open(Platform::Utf8FromPath(path));
    ASSERT_TRUE(mapped) << mapped.LastError();
    // Taken before the mapping is moved into the archive below, after which it can no longer be
    // asked.
    const std::uint64_t length = mapped.Bytes().size();
    ASSERT_GT(length, size);
    TZipArchive zip;
    zip.SetStream(std::move(mapped), 0, length);
    ASSERT_EQ(zip.Count(), 3u);
    const int index = zip.FindFile("app/large.bin");
    ASSERT_EQ(index, 1);
    EXPECT_EQ(zip.Entry(1).uncompressedSize, size);
    // The entry after it starts past 4 GiB: its offset comes from ZIP64 too.
    EXPECT_GT(zip.Entry(2).localHeaderOffset, std::uint64_t{UINT32_MAX});
    EXPECT_EQ(ExtractText(zip, "app/after.txt"), "after the large one");

    TZipEntryReader reader;
    ASSERT_EQ(TZipEntryReader::Open(zip, 1, reader), ExtractResult::Extracted);
    EXPECT_EQ(reader.Size(), size);
    // Reads near the end first and then seeks back. The second position is 4 bytes below 4 GiB, so
    // the 23 bytes read there cross that mark.
    for (const std::uint64_t at : {size - tail.size(), std::uint64_t{UINT32_MAX} - 3}) {
        ASSERT_EQ(reader.Seek(at), ExtractResult::Extracted);
        // The filler differs from both expected results, so a byte that is counted as read but
        // never stored shows up.
        std::string part(tail.size(), '?');
        std::size_t read = 0;
        ASSERT_EQ(reader.Read(std::as_writable_bytes(std::span(part)), read),
                  ExtractResult::Extracted);
        part.resize(read);
        EXPECT_EQ(part, at == size - tail.size() ? tail : std::string(tail.size(), '\0')) << at;
    }
}

} // namespace
} // namespace Vantrel::Archive
