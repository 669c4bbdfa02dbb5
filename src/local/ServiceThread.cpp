/*
 * Runs a runtime on its own thread from construction until destruction, which waits for the thread
 * to finish.
 */
#include "local/ServiceThread.h"

namespace tovimar::local {

// runtime_ is declared before thread_, so it exists before the thread uses it.
ServiceThread::ServiceThread(Environment environment)
    : runtime_(std::move(environment)), thread_([this] {
        const State::Scope scope(runtime_.Main());
        runtime_.Run();
      }) {}

ServiceThread::~ServiceThread() {
  runtime_.RequestExit();
  thread_.join();
}

}  // namespace tovimar::local
