// A signal whose handler returns, as a resize of the terminal's may, ends a
// wait in a system call in the middle (EINTR), for the tests that check the
// wait and the transfer go on.
#pragma once

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace testing_support {

// Whether a thread of this process is asleep in a call that waits, as /proc
// tells it (the state 'S' behind its name).
inline bool Asleep(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
  std::size_t name = text.rfind(')');
  return name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'S';
}

class InterruptingSignal {
 public:
  InterruptingSignal() : thread_(pthread_self()), id_(gettid()) {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigaction(SIGUSR1, &action, &previous_);  // no SA_RESTART
  }
  ~InterruptingSignal() { sigaction(SIGUSR1, &previous_, nullptr); }
  InterruptingSignal(const InterruptingSignal&) = delete;
  InterruptingSignal& operator=(const InterruptingSignal&) = delete;

  // From another thread: interrupts the thread that made this object.
  void Send() const { pthread_kill(thread_, SIGUSR1); }
  // From another thread: interrupts it once it waits (within ten seconds).
  void SendWhenItWaits() const {
    for (int look = 0; look < 1000 && !Asleep(id_); ++look) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Send();
  }

 private:
  pthread_t thread_;
  pid_t id_;
  struct sigaction previous_ {};
};

}  // namespace testing_support
