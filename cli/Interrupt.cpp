#include "cli/Interrupt.h"

#include <csignal>

namespace tebus::cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;

// A second interrupt before the run has noticed the first (a write blocked on a reader that
// reads no more, say) ends the program as the signal always would.
extern "C" void NoteInterrupt(int signal) {
  if (interrupted != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  interrupted = 1;
}

struct sigaction previousInterrupt;
struct sigaction previousTerminate;

void ThrowIfInterrupted() {
  if (interrupted != 0) throw Interrupted();
}

}  // namespace

InterruptScope::InterruptScope() {
  interrupted = 0;
  struct sigaction action = {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  // Restarted system calls: a write to a file is not cut short by the interrupt.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &previousInterrupt);
  sigaction(SIGTERM, &action, &previousTerminate);
}

InterruptScope::~InterruptScope() {
  sigaction(SIGINT, &previousInterrupt, nullptr);
  sigaction(SIGTERM, &previousTerminate, nullptr);
}

bool InterruptRequested() {
  return interrupted != 0;
}

void InterruptibleObserver::BeforeEachReport() {
  ThrowIfInterrupted();
}

}  // namespace tebus::cli
