#include "HandlerErrors.h"

#include <stdexcept>

#include "ErrorDisplay.h"

namespace {

std::exception_ptr& WaitingError() {
  static std::exception_ptr error;
  return error;
}

}  // namespace

void KeepHandlerError(std::exception_ptr error) {
  if (!WaitingError()) WaitingError() = std::move(error);
}

void ShowHandlerError() {
  std::exception_ptr error = std::exchange(WaitingError(), nullptr);
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& shown) {
    ShowException(shown);
  } catch (...) {
    ShowException(std::runtime_error("Unknown error"));
  }
}
