/*
 * Stands in for a main window without creating one: setters keep the last value they were given,
 * and most also append a short word to one shared list. A test can thus check the final state
 * through the getters or fields, and the order of the calls through the list.
 */
#pragma once

#include "platform/FormWindows.hpp"

#include <string>
#include <vector>

namespace Vantrel::Testing {

// A main window that records what was done to it, in order, and answers
// with what it was given.
class RecordingWindow : public Platform::TopLevelWindow {
  public:
    using BorderStyle = Platform::BorderStyle;
    using WindowState = Platform::WindowState;

    Platform::NativeWindowHandle Handle() const override { return nullptr; }
    Platform::NativeWindowHandle ClientHandle() const override { return nullptr; }
    // Leaves no word in the list, so a caption change shows only in its value, not in the order of
    // calls.
    void SetCaption(std::string_view caption) override { caption_ = caption; }
    std::string Caption() const override { return caption_; }
    void SetBounds(const Platform::WindowBounds& bounds) override {
        bounds_ = bounds;
        calls.push_back("bounds");
    }
    Platform::WindowBounds Bounds() const override { return bounds_; }
    void SetConstraints(const Platform::SizeConstraints& constraints) override {
        constraints_ = constraints;
        calls.push_back("constraints");
    }
    void SetBorderStyle(BorderStyle style) override {
        border_ = style;
        calls.push_back("border");
    }
    BorderStyle GetBorderStyle() const override { return border_; }
    void SetState(WindowState state) override {
        state_ = state;
        calls.push_back("state");
    }
    WindowState State() const override { return state_; }
    void SetStayOnTop(bool onTop) override {
        onTop_ = onTop;
        calls.push_back("ontop");
    }
    bool StaysOnTop() const override { return onTop_; }
    void SetPlacement(Placement placement) override {
        placement_ = placement;
        calls.push_back("placement");
    }
    void Show() override {
        visible_ = true;
        calls.push_back("show");
    }
    void Hide() override {
        visible_ = false;
        calls.push_back("hide");
    }
    void BringToFront() override { calls.push_back("front"); }
    // Neither recorded nor reflected in visible_.
    void Close() override {}

    // Grows for the life of the object; repeated calls add repeated words, even when the value
    // stays the same.
    std::vector<std::string> calls;
    std::string caption_;
    Platform::WindowBounds bounds_;
    Platform::SizeConstraints constraints_;
    BorderStyle border_ = BorderStyle::Sizeable;
    WindowState state_ = WindowState::Normal;
    bool onTop_ = false;
    // Starts out true, so a first Show() can be told only by its "show" entry.
    bool visible_ = true;
    Placement placement_ = Placement::CenterOnDesktop;
};

} // namespace Vantrel::Testing
