#pragma once
/// The headless runner: the engine without a window, at a fixed step, driven by console commands.

namespace sl {
/// Parses the command line and runs; the process exit code.
int runHeadlessMain(int argc, char** argv);
}  // namespace sl
