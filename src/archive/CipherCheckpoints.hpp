#pragma once

#include "archive/PkwareCipher.hpp"
#include "archive/ZipArchive.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vantrel::Archive {

// The cipher's state at every multiple of an interval of an entry's content
// that some reader has passed, so a later reader can start decrypting near
// where it is asked to start instead of at the entry's beginning. Kept only
// for the entries read, so opening an archive costs nothing per entry.
struct TZipArchive::TCipherCheckpoints {
    // The state at `at`, the largest multiple of `interval` up to
    // `position` that is known, or nullopt when none is.
    std::optional<PkwareCipher> Nearest(std::size_t entry, std::uint64_t position,
                                        std::uint64_t interval, std::uint64_t& at) {
        const std::lock_guard lock(mutex);
        const auto found = entries.find(entry);
        if (found == entries.end() || found->second.states.empty()) {
            return std::nullopt;
        }
        const std::vector<PkwareCipher>& known = found->second.states;
        const auto k = static_cast<std::size_t>(
            std::min<std::uint64_t>(position / interval, known.size() - 1));
        at = k * interval;
        return known[k];
    }

    // Records the state at `k` intervals, when the ones before it are known.
    void Record(std::size_t entry, std::uint64_t k, const PkwareCipher& state) {
        const std::lock_guard lock(mutex);
        std::vector<PkwareCipher>& known = entries[entry].states;
        if (known.size() == k) {
            known.push_back(state);
        }
    }

    // True the first time it is asked for `entry`: that caller records the
    // entry's states ahead of any reader.
    bool StartRecordingAhead(std::size_t entry) {
        const std::lock_guard lock(mutex);
        return !std::exchange(entries[entry].recordingAhead, true);
    }

    struct TEntry {
        std::vector<PkwareCipher> states;
        bool recordingAhead = false;
    };

    std::mutex mutex;
    std::unordered_map<std::size_t, TEntry> entries;
    // Set when the archive goes or opens other bytes: recording ahead stops.
    std::atomic<bool> stopping{false};
};

} // namespace Vantrel::Archive
