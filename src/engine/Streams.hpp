#pragma once

#include "engine/ComPtr.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::Engine {

// A readable and writable stream over bytes in memory, positioned at its
// start. Response contents are given to the engine this way.
ComPtr<IStream> CreateMemoryStream(std::vector<std::uint8_t> bytes = {});

// Opens the file at `path` (UTF-8) for reading and writing, creating it or
// emptying it first (STGM_CREATE | STGM_READWRITE).
HRESULT CreateFileStream(const std::string& path, IStream** stream);

// Everything from the stream's current position to its end.
std::vector<std::uint8_t> ReadToEnd(IStream* stream);

} // namespace Vantrel::Engine
