#pragma once

#include <string>
#include <utility>
#include <variant>

namespace Vantrel::Platform {

// A failure as the system described it: the text of GetLastError's code on
// Windows, of a GError or errno on Linux. Pages see this text unchanged.
struct SystemError {
    std::string Message;
};

// The last system error of the calling thread, read once right after the
// call that failed (GetLastError on Windows, errno on Linux).
SystemError LastSystemError();

// A value, or the system's message for why there is none.
template <typename T> class Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(SystemError error) : state_(std::move(error)) {}

    bool Ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return Ok(); }
    const T& Value() const { return std::get<T>(state_); }
    T& Value() { return std::get<T>(state_); }
    const std::string& ErrorMessage() const { return std::get<SystemError>(state_).Message; }

  private:
    std::variant<T, SystemError> state_;
};

// Success with nothing to carry, or the system's message.
template <> class Result<void> {
  public:
    Result() = default;
    Result(SystemError error) : error_(std::move(error)), failed_(true) {}

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    const std::string& ErrorMessage() const { return error_.Message; }

  private:
    SystemError error_;
    bool failed_ = false;
};

} // namespace Vantrel::Platform
