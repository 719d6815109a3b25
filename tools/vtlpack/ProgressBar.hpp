#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace Vantrel::Vtlpack {

// Bytes and files done, drawn in place on a terminal once an operation has
// run long enough to be worth watching; silent otherwise.
class ProgressBar {
  public:
    ProgressBar(std::ostream& out, bool enabled, std::string label, std::uint64_t totalBytes,
                std::uint64_t totalFiles);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Update(std::uint64_t bytesDone, std::uint64_t filesDone);
    void Finish();

  private:
    void Draw();

    std::ostream& out_;
    bool enabled_;
    std::string label_;
    std::uint64_t totalBytes_;
    std::uint64_t totalFiles_;
    std::uint64_t bytesDone_ = 0;
    std::uint64_t filesDone_ = 0;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDrawn_{};
};

} // namespace Vantrel::Vtlpack
