#pragma once
/// The desktop client's entry point: plays the game in a window.

namespace sl {
/// Parses the client's flags, opens the window and plays; the process exit code.
int runDesktopMain(int argc, char** argv);
}  // namespace sl
