/*
 * Blocks the stop signals and lets one thread collect them with sigwait, so the stop task runs in
 * the state and not in a signal handler.
 */
#include "app/StopSignals.h"

#include <csignal>
#include <cstdlib>

#include <pthread.h>

#include "engine/script/Interpreter.h"

namespace tovimar::app {
namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

int WaitForSignal() {
  const sigset_t set = StopSet();
  int number = 0;
  sigwait(&set, &number);
  return number;
}

}  // namespace

void StopSignals::Block() {
  // A write to a closed pipe or socket then fails with an error instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::StopSignals(Task onStop)
    : waiter_(
          [mailbox = State::Current().GetMailbox(), onStop = std::move(onStop),
           stopScript = Use<script::Interpreter>().GetStopper()](const std::stop_token& ending) {
            WaitForSignal();
            if (ending.stop_requested()) return;
            mailbox.Post(onStop);
            // The state gets to the task only once the script that it runs has given up.
            stopScript();
            const int second = WaitForSignal();
            // Gives 130 after SIGINT (2) and 143 after SIGTERM (15).
            if (!ending.stop_requested()) std::_Exit(128 + second);
          }) {}

StopSignals::~StopSignals() {
  // The stop request must precede the signal, so that the woken thread sees it and returns; the
  // jthread then joins.
  waiter_.request_stop();
  pthread_kill(waiter_.native_handle(), SIGINT);
}

}  // namespace tovimar::app
