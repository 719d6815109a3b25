/*
 * Implements COM's IStream three ways, over bytes in memory, over a C FILE and over an
 * IByteSource. The shared base refuses or answers the calls that need no storage, and builds
 * CopyTo, Stat and the seek arithmetic on what the derived class supplies: Read, Write, Seek,
 * SetSize and StreamSize. The Create functions hand the streams out, and ReadToEnd drains any
 * IStream from wherever it stands. Each stream carries one position without a lock, so calls on
 * the same stream must not overlap.
 */
#include "engine/Streams.hpp"

#include "engine/ComObject.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include "engine/WideString.hpp"
#endif

namespace Vantrel::Engine {

namespace {

// IAgileObject: a stream that may be read on any thread, one at a time, as
// the browser reads response contents on threads of its own. It adds no
// method to IUnknown's.
constexpr IID AgileObjectIid = {
    0x94EA2B94, 0xE9CC, 0x49E0, {0xC0, 0xFF, 0xEE, 0x64, 0xCA, 0x8F, 0x5B, 0x90}};

// The parts of IStream nobody here needs: storage transactions and locks.
template <typename Derived> class StreamBase : public ComObject<IStream> {
  public:
    // ISequentialStream is a base of IStream and IAgileObject adds no methods, so the same IStream
    // pointer serves both ids. Other ids, and a null `object`, go on to the base class.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object != nullptr && (riid == IidOf<ISequentialStream> || riid == AgileObjectIid)) {
            *object = static_cast<IStream*>(this);
            // A pointer handed out by QueryInterface carries its own reference, which the caller
            // releases.
            AddRef();
            return S_OK;
        }
        return ComObject<IStream>::QueryInterface(riid, object);
    }

    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override {
        std::uint64_t remaining = size.QuadPart;
        std::uint64_t total = 0;
        std::uint8_t buffer[8192];
        // Pieces of at most 8192 bytes keep the memory needed constant: 20000 bytes go as 8192,
        // 8192 and 3616.
        while (remaining > 0) {
            ULONG got = 0;
            const auto want = static_cast<ULONG>(std::min<std::uint64_t>(remaining, sizeof buffer));
            if (FAILED(Read(buffer, want, &got)) || got == 0) {
                break;
            }
            ULONG put = 0;
            const HRESULT hr = target->Write(buffer, got, &put);
            total += put;
            remaining -= got;
            if (FAILED(hr)) {
                return hr;
            }
        }
        if (read != nullptr) {
            read->QuadPart = total;
        }
        if (written != nullptr) {
            written->QuadPart = total;
        }
        return S_OK;
    }
    // No transaction is kept, so Commit succeeds without doing anything, while Revert, which would
    // have to undo writes, refuses.
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return STG_E_INVALIDFUNCTION; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* statistics, DWORD) override {
        if (statistics == nullptr) {
            return E_POINTER;
        }
        *statistics = STATSTG{};
        statistics->type = STGTY_STREAM;
        // The cast reaches the derived class without a virtual call; it is valid because each
        // class passes itself as `Derived`. The name in the structure stays null, so the caller
        // has none to free.
        statistics->cbSize.QuadPart = static_cast<const Derived*>(this)->StreamSize();
        return S_OK;
    }

  protected:
    // Turns a seek request into an absolute offset. With `current` 100 and `end` 250, a move of
    // -10 gives 90 from CUR and 240 from END, and is refused from SET. There is no upper limit
    // here, as a position past the end is allowed. `target` may be overwritten even on refusal, so
    // callers check the result first.
    static HRESULT Resolve(std::int64_t base, LARGE_INTEGER move, std::int64_t current,
                           std::int64_t end, DWORD origin, std::int64_t& target) {
        switch (origin) {
        case STREAM_SEEK_SET:
            base = 0;
            break;
        case STREAM_SEEK_CUR:
            base = current;
            break;
        case STREAM_SEEK_END:
            base = end;
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        target = base + move.QuadPart;
        return target < 0 ? STG_E_INVALIDFUNCTION : S_OK;
    }
};

class MemoryStream final : public StreamBase<MemoryStream> {
  public:
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
        // The comparison has to come first because the subtraction is unsigned: at position 12 of
        // 10 bytes it would wrap to a huge count instead of 0.
        const std::size_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
        const std::size_t count = std::min<std::size_t>(size, available);
        if (count > 0) {
            std::memcpy(buffer, bytes_.data() + position_, count);
        }
        position_ += count;
        if (read != nullptr) {
            *read = static_cast<ULONG>(count);
        }
        // S_FALSE is a success code, so FAILED does not catch a short read; callers go by the
        // count.
        return count < size ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG size, ULONG* written) override {
        // Resizing fills a gap left by an earlier seek with zeros: 4 bytes written at position 10
        // of a 6-byte stream make 14 bytes, with 6 to 9 zero. A write inside the existing bytes
        // overwrites them and keeps the tail.
        if (position_ + size > bytes_.size()) {
            bytes_.resize(position_ + size);
        }
        if (size > 0) {
            std::memcpy(bytes_.data() + position_, buffer, size);
        }
        position_ += size;
        if (written != nullptr) {
            *written = size;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* newPosition) override {
        std::int64_t target = 0;
        const HRESULT hr = Resolve(0, move, static_cast<std::int64_t>(position_),
                                   static_cast<std::int64_t>(bytes_.size()), origin, target);
        if (FAILED(hr)) {
            return hr;
        }
        position_ = static_cast<std::size_t>(target);
        if (newPosition != nullptr) {
            newPosition->QuadPart = position_;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER newSize) override {
        // Growing adds zero bytes and shrinking drops the tail. The position stays put, possibly
        // past the new end, which Read and Write both allow for.
        bytes_.resize(static_cast<std::size_t>(newSize.QuadPart));
        return S_OK;
    }
    std::uint64_t StreamSize() const { return bytes_.size(); }

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// Owns the FILE and closes it when the stream is destroyed. The C library's file position is the
// only position kept, so anything that moves it must put it back.
class FileStream final : public StreamBase<FileStream> {
  public:
    explicit FileStream(std::FILE* file) : file_(file) {}
    ~FileStream() override { std::fclose(file_); }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
        const std::size_t count = std::fread(buffer, 1, size, file_);
        if (read != nullptr) {
            *read = static_cast<ULONG>(count);
        }
        return count < size ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG size, ULONG* written) override {
        const std::size_t count = std::fwrite(buffer, 1, size, file_);
        if (written != nullptr) {
            *written = static_cast<ULONG>(count);
        }
        return count < size ? STG_E_ACCESSDENIED : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* newPosition) override {
        std::int64_t target = 0;
        // Size() restores the file position it disturbs, so the result does not depend on which of
        // the two arguments is evaluated first.
        const HRESULT hr = Resolve(0, move, Tell(), Size(), origin, target);
        if (FAILED(hr) || std::fseek(file_, static_cast<long>(target), SEEK_SET) != 0) {
            return FAILED(hr) ? hr : STG_E_INVALIDFUNCTION;
        }
        if (newPosition != nullptr) {
            newPosition->QuadPart = static_cast<std::uint64_t>(target);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    std::uint64_t StreamSize() const { return static_cast<std::uint64_t>(Size()); }

  private:
    std::int64_t Tell() const { return std::ftell(file_); }
    // Measures by a trip to the end and back.
    std::int64_t Size() const {
        const long here = std::ftell(file_);
        std::fseek(file_, 0, SEEK_END);
        const long end = std::ftell(file_);
        std::fseek(file_, here, SEEK_SET);
        return end;
    }

    std::FILE* file_;
};

// Read-only view that owns its source. IByteSource cannot be asked where it stands, so `position_`
// keeps count for relative seeks.
class SourceStream final : public StreamBase<SourceStream> {
  public:
    explicit SourceStream(std::unique_ptr<IByteSource> source) : source_(std::move(source)) {}

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
        const std::span<std::byte> whole(static_cast<std::byte*>(buffer), size);
        std::size_t total = 0;
        // A stream's reader takes fewer bytes than asked for as its end.
        while (total < whole.size()) {
            std::size_t got = 0;
            // A source may deliver in pieces: asked for 100 bytes it can give 60, and the next
            // turn asks for the remaining 40 behind them.
            if (!source_->Read(whole.subspan(total), got)) {
                if (read != nullptr) {
                    *read = static_cast<ULONG>(total);
                }
                return STG_E_READFAULT;
            }
            if (got == 0) {
                break;
            }
            total += got;
        }
        position_ += total;
        if (read != nullptr) {
            *read = static_cast<ULONG>(total);
        }
        return total < size ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) override {
        if (written != nullptr) {
            *written = 0;
        }
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* newPosition) override {
        const auto size = static_cast<std::int64_t>(source_->Size());
        std::int64_t target = 0;
        const HRESULT hr =
            Resolve(0, move, static_cast<std::int64_t>(position_), size, origin, target);
        if (FAILED(hr)) {
            return hr;
        }
        // Past the end reads nothing, as for any stream.
        if (!source_->Seek(static_cast<std::uint64_t>(std::min(target, size)))) {
            return STG_E_READFAULT;
        }
        // Keeps the unclamped target: after a seek to 150 in a source of 100 bytes, the source
        // stands at 100, yet 150 is reported and the next relative seek counts from there.
        position_ = static_cast<std::uint64_t>(target);
        if (newPosition != nullptr) {
            newPosition->QuadPart = position_;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    std::uint64_t StreamSize() const { return source_->Size(); }

  private:
    std::unique_ptr<IByteSource> source_;
    std::uint64_t position_ = 0;
};

} // namespace

ComPtr<IStream> CreateSourceStream(std::unique_ptr<IByteSource> source) {
    return MakeComObject<IStream, SourceStream>(std::move(source));
}

ComPtr<IStream> CreateMemoryStream(std::vector<std::uint8_t> bytes) {
    return MakeComObject<IStream, MemoryStream>(std::move(bytes));
}

HRESULT CreateFileStream(const std::string& path, IStream** stream) {
    if (stream == nullptr) {
        return E_POINTER;
    }
    *stream = nullptr;
#ifdef _WIN32
    // `w+` creates or empties the file and allows reading and writing; `b` keeps Windows from
    // translating line ends inside the data.
    std::FILE* file = _wfopen(reinterpret_cast<const wchar_t*>(ToWide(path).c_str()), L"w+b");
#else
    std::FILE* file = std::fopen(path.c_str(), "w+b");
#endif
    if (file == nullptr) {
        return STG_E_ACCESSDENIED;
    }
    *stream = MakeComObject<IStream, FileStream>(file).Detach();
    return S_OK;
}

// Starts at the current position, so a stream that has just been written must first be moved back
// to its start. A null stream gives an empty vector, and a failing read ends the loop with the
// bytes gathered so far.
std::vector<std::uint8_t> ReadToEnd(IStream* stream) {
    std::vector<std::uint8_t> bytes;
    if (stream == nullptr) {
        return bytes;
    }
    std::uint8_t buffer[8192];
    for (;;) {
        ULONG read = 0;
        if (FAILED(stream->Read(buffer, sizeof buffer, &read)) || read == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    return bytes;
}

} // namespace Vantrel::Engine
