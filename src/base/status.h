// Status and Result<T>: what an operation that may fail came to, the one form in which a failure
// crosses a seam between the program's parts and the OS.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tolvane {

// Success, or a failure with the OS's error number behind it (errno, or GetLastError() on
// Windows; 0 when there is none) and a short text for people. A failure made from an errno value
// alone holds no text of its own and costs no allocation: its message is the C library's text for
// the number, made only when asked for.
class Status {
 public:
  Status() = default;  // success

  static Status Ok() { return {}; }
  // A failure told in words ("it is a symbolic link"); code is the OS's error number behind it.
  static Status Error(std::string message, int code = 0) {
    return Status(code, message.empty() ? std::string("failed") : std::move(message));
  }
  // A failure with errno value error; its message is strerror's text for it.
  static Status FromErrno(int error) { return Status(error, {}); }
  // The same with context before the text: "context: No such file or directory".
  static Status FromErrno(int error, std::string_view context) {
    return Status(error, std::string(context) + ": " + std::strerror(error));
  }

  bool IsOk() const { return !failed_; }
  explicit operator bool() const { return IsOk(); }
  // The OS's error number, 0 on success or when the failure has none.
  int Code() const { return code_; }
  // Empty on success; else the reason in a few words.
  std::string Message() const {
    if (!failed_) return {};
    if (message_.empty()) return code_ != 0 ? std::strerror(code_) : "failed";
    return message_;
  }

 private:
  Status(int code, std::string message)
      : failed_(true), code_(code), message_(std::move(message)) {}

  bool failed_ = false;
  int code_ = 0;
  std::string message_;
};

// A value, or the Status of the failure that kept it from being made.
template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  // A failure. A successful status holds no value to give, so it is taken as a failure too.
  Result(Status status)  // NOLINT: a failure converts as it is
      : status_(status.IsOk() ? Status::Error("no value") : std::move(status)) {}

  bool IsOk() const { return value_.has_value(); }
  explicit operator bool() const { return IsOk(); }
  // The failure; success when there is a value.
  const Status& GetStatus() const { return status_; }

  // The value; only when IsOk().
  const T& Value() const& { return *value_; }
  T& Value() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T& operator*() & { return *value_; }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }
  T ValueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace tolvane
