#pragma once

#include <exception>
#include <optional>
#include <string>

namespace tebus {

// Every error the program raises derives from this base and carries the text the user sees.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  // What the window shows: the message, unless the error has its own Polish words for it.
  virtual const std::string& windowMessage() const { return message_; }

 private:
  std::string message_;
};

// A field text that is not a number under the decimal mark of the moment. The message names
// the text only; a read of a field (TParameterFields::ReadNumber) also notes which field it was,
// so that the window can point at it.
class EConvertError : public Exception {
 public:
  explicit EConvertError(const std::string& text)
      : Exception("'" + text + "' is not a valid floating point value") {}

  // The index (TFieldId::index()) of the field whose text this is, when a field read raised it.
  std::optional<int> fieldIndex() const { return fieldIndex_; }
  void setFieldIndex(int index) { fieldIndex_ = index; }

 private:
  std::optional<int> fieldIndex_;
};

// The three floating-point faults that end a computation.
class EMathError : public Exception {
  using Exception::Exception;
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

// A braking test that has not stopped after the longest braking any vehicle could need: its speed
// no longer falls (an enormous mass with the blocks not acting, or a negative mass).
class ERunTooLong : public Exception {
 public:
  explicit ERunTooLong(long long seconds)
      : Exception("Braking test did not stop within " + std::to_string(seconds) + " s") {}
};

// A test on a descent its brake cannot hold: the vehicle gathers speed with the brake as strong
// as it will get, on a gradient that nothing ahead makes less steep (BrakingRun.cpp says when that
// is certain). `gradient` is the gradient's text in ‰, "−25".
class EVehicleDoesNotStop : public Exception {
 public:
  explicit EVehicleDoesNotStop(const std::string& gradient)
      : Exception("the vehicle does not stop on a " + gradient + " \u2030 gradient"),
        windowMessage_("Pojazd nie zatrzymuje si\u0119 na pochyleniu " + gradient + " \u2030") {}
  const std::string& windowMessage() const override { return windowMessage_; }

 private:
  std::string windowMessage_;
};

// A speed series with more tests than any real braking chart needs (TestSpeed typed in the
// thousands of km/h or beyond): its tests would run for hours, and past about 80 000 km/h the
// single-precision series step no longer even raises the initial speed, so it would never end.
class ESeriesTooLong : public Exception {
 public:
  explicit ESeriesTooLong(long long tests)
      : Exception("Braking test series exceeds " + std::to_string(tests) + " tests") {}
};

}  // namespace tebus
