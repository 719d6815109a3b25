#pragma once

#include "engine/ComPtr.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Vantrel::Engine {

// Bytes read from a position that can be moved: what a response stream
// reads as the browser asks, so a large body never has to be in memory
// whole. Used by one thread at a time, not always the one that made it.
class IByteSource {
  public:
    virtual ~IByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Moves to `position`, at most Size(); false when it cannot.
    virtual bool Seek(std::uint64_t position) = 0;
    // Up to `buffer.size()` bytes from the position, `read` 0 at the end;
    // false when the bytes cannot be read.
    virtual bool Read(std::span<std::byte> buffer, std::size_t& read) = 0;
};

// A read-only stream over `source`, positioned at its start.
ComPtr<IStream> CreateSourceStream(std::unique_ptr<IByteSource> source);

// A readable and writable stream over bytes in memory, positioned at its
// start. Response contents are given to the engine this way.
ComPtr<IStream> CreateMemoryStream(std::vector<std::uint8_t> bytes = {});

// Opens the file at `path` (UTF-8) for reading and writing, creating it or
// emptying it first (STGM_CREATE | STGM_READWRITE).
HRESULT CreateFileStream(const std::string& path, IStream** stream);

// Everything from the stream's current position to its end.
std::vector<std::uint8_t> ReadToEnd(IStream* stream);

} // namespace Vantrel::Engine
