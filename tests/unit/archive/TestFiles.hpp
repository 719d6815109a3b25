/*
 * Converts between text and byte vectors, makes repeatable random content, and reads and writes
 * whole files in binary mode for the archive tests.
 */
#pragma once

#include "TemporaryFolder.hpp"
#include "platform/ExecutablePath.hpp"
#include "platform/Utf8Path.hpp"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <vector>

// Files the archive tests write and read: a private temporary folder, and
// fixtures placed beside the test executable.
namespace Vantrel::Archive::Testing {

using Bytes = std::vector<std::byte>;

inline Bytes ToBytes(std::string_view text) {
    const auto* data = reinterpret_cast<const std::byte*>(text.data());
    return Bytes(data, data + text.size());
}

inline std::string ToText(std::span<const std::byte> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The same size and seed give the same bytes on every platform, since the standard fixes the
// output of mt19937; a test can therefore build its expected content again.
inline Bytes RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    Bytes bytes(size);
    for (auto& b : bytes) {
        b = static_cast<std::byte>(generator() & 0xFF);
    }
    return bytes;
}

// A file that cannot be opened reads as empty, without an error.
inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return ToBytes(text);
}

// Creates the missing parent folders first, because ofstream does not, and replaces any earlier
// content.
inline void WriteFile(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline std::filesystem::path TestExecutableFolder() {
    return Platform::PathFromUtf8(Platform::CurrentExecutablePath()).parent_path();
}

using Vantrel::Testing::TemporaryFolder;

} // namespace Vantrel::Archive::Testing
