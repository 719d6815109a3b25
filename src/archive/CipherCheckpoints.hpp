#pragma once

#include "archive/PkwareCipher.hpp"
#include "archive/ZipArchive.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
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

    // True the first time it is asked for `entry`: that caller records the
    // entry's states ahead of any reader.
    bool StartRecordingAhead(std::size_t entry) {
        const std::lock_guard lock(mutex);
        return recordingAhead.insert(entry).second;
    }

    std::mutex mutex;
    std::unordered_map<std::size_t, std::vector<PkwareCipher>> states;
    std::unordered_set<std::size_t> recordingAhead;
    // Set when the archive goes or opens other bytes: recording ahead stops.
    std::atomic<bool> stopping{false};
};

} // namespace Vantrel::Archive
