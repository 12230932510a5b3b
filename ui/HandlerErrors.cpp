#include "ui/HandlerErrors.h"

#include <stdexcept>
#include <vector>

#include "ui/ErrorDisplay.h"

namespace {

std::exception_ptr& WaitingError() {
  static std::exception_ptr error;
  return error;
}

std::vector<std::function<void()>>& FollowingActions() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

}  // namespace

void KeepHandlerError(std::exception_ptr error) {
  if (!WaitingError()) WaitingError() = std::move(error);
}

// The message box runs an event loop of its own, whose deliveries call this again: the error
// and its following actions are taken before it opens.
void ShowHandlerError() {
  std::exception_ptr error = std::exchange(WaitingError(), nullptr);
  if (!error) return;
  const std::vector<std::function<void()>> actions = std::exchange(FollowingActions(), {});
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& shown) {
    ShowException(shown);
  } catch (...) {
    ShowException(std::runtime_error("Unknown error"));
  }
  for (const std::function<void()>& action : actions) RunHandler(action);
}

void AfterHandlerErrorShown(std::function<void()> action) {
  FollowingActions().push_back(std::move(action));
}
