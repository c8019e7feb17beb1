// strikeline: plays the game in a window, or runs it headless with --headless.

#include <cstring>

#include "headless/runner.h"
#ifdef SL_HAVE_DESKTOP
#include "desktop/desktop.h"
#endif

int main(int argc, char** argv) {
  bool headless = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--headless") == 0) headless = true;
#ifdef SL_HAVE_DESKTOP
  if (!headless) return sl::runDesktopMain(argc, argv);
#else
  (void)headless;  // without the desktop client every run is headless
#endif
  return sl::runHeadlessMain(argc, argv);
}
