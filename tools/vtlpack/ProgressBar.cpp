/*
 * Draws a single progress line that a carriage return lets each redraw overwrite. Update stores
 * the counts and redraws once the quiet start and the redraw interval have passed; Finish draws
 * the final counts and ends the line.
 */
#include "vtlpack/ProgressBar.hpp"

#include <cstdio>
#include <ostream>

namespace Vantrel::Vtlpack {

namespace {

using namespace std::chrono_literals;
constexpr auto QuietStart = 300ms;
constexpr auto RedrawInterval = 100ms;
constexpr int BarWidth = 30;

std::string Megabytes(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

} // namespace

ProgressBar::ProgressBar(std::ostream& out, bool enabled, std::string label,
                         std::uint64_t totalBytes, std::uint64_t totalFiles)
    : out_(out), enabled_(enabled), label_(std::move(label)), totalBytes_(totalBytes),
      totalFiles_(totalFiles) {}

ProgressBar::~ProgressBar() {
    // Finish clears drawn_, so this ends the line only when an operation stopped early, and a
    // later message starts on its own line.
    if (drawn_) {
        out_ << '\n';
    }
}

void ProgressBar::Update(std::uint64_t bytesDone, std::uint64_t filesDone) {
    // Stored before the early returns, so Finish shows the latest counts even when the last redraw
    // was skipped.
    bytesDone_ = bytesDone;
    filesDone_ = filesDone;
    if (!enabled_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - started_ < QuietStart || now - lastDrawn_ < RedrawInterval) {
        return;
    }
    lastDrawn_ = now;
    Draw();
}

void ProgressBar::Finish() {
    if (drawn_) {
        Draw();
        out_ << '\n';
        drawn_ = false;
    }
}

void ProgressBar::Draw() {
    const double fraction =
        totalBytes_ == 0 ? 1.0 : static_cast<double>(bytesDone_) / static_cast<double>(totalBytes_);
    // 10 of 40 bytes give 0.25, so 7 of 30 marks and 25%. bytesDone_ must not exceed totalBytes_,
    // as the dash count is cast to unsigned.
    const int filled = static_cast<int>(fraction * BarWidth);
    out_ << '\r' << label_ << " [" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(BarWidth - filled), '-') << "] "
         << static_cast<int>(fraction * 100) << "%  " << Megabytes(bytesDone_) << " / "
         << Megabytes(totalBytes_) << " MB  " << filesDone_ << " / " << totalFiles_ << " files "
         << std::flush;
    drawn_ = true;
}

} // namespace Vantrel::Vtlpack
