#pragma once

#include "archive/PkwareCipher.hpp"
#include "archive/ZipArchive.hpp"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Vantrel::Archive {

// The cipher's state at every multiple of an interval of an entry's content
// that some reader has passed, so a later reader can start decrypting near
// where it is asked to start instead of at the entry's beginning.
struct TZipArchive::TCipherCheckpoints {
    // The state at `at`, the largest multiple of `interval` up to
    // `position` that is known, or nullopt when none is.
    std::optional<PkwareCipher> Nearest(std::size_t entry, std::uint64_t position,
                                        std::uint64_t interval, std::uint64_t& at) {
        const std::lock_guard lock(mutex);
        const auto found = states.find(entry);
        if (found == states.end() || found->second.empty()) {
            return std::nullopt;
        }
        const std::size_t k = static_cast<std::size_t>(
            std::min<std::uint64_t>(position / interval, found->second.size() - 1));
        at = k * interval;
        return found->second[k];
    }

    // Records the state at `k` intervals, when the ones before it are known.
    void Record(std::size_t entry, std::uint64_t k, const PkwareCipher& state) {
        const std::lock_guard lock(mutex);
        std::vector<PkwareCipher>& known = states[entry];
        if (known.size() == k) {
            known.push_back(state);
        }
    }

    std::mutex mutex;
    std::unordered_map<std::size_t, std::vector<PkwareCipher>> states;
};

} // namespace Vantrel::Archive
