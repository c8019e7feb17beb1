#pragma once
/// The signals that end a run as a normal exit does, shared by the fronts.

namespace sl {

/// Sends SIGINT, SIGTERM, SIGHUP (the terminal went away) and SIGQUIT to `handler`, without
/// SA_RESTART: a blocked read or wait returns, so that the front sees its flag, commits the
/// store and ends. The handler must be async-signal-safe (raise a flag, or _exit).
void catchStopSignals(void (*handler)(int));

}  // namespace sl
