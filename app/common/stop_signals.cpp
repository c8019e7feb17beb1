/*
 * Registers one handler for four signals; the empty mask lets another of them interrupt it while
 * it runs.
 */
#include "common/stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace sl {

void catchStopSignals(void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
}

}  // namespace sl
