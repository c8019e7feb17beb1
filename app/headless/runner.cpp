#include "headless/runner.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/application.h"

namespace sl {

int runHeadlessMain(int argc, char** argv) {
  int frames = 300;
  double dt = 1.0 / 60.0;
  AppOptions opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--headless") continue;
    if (i + 1 >= argc) {
      std::fprintf(stderr, "unknown flag %s\n", a.c_str());
      return 2;
    }
    if (a == "--frames")
      frames = std::atoi(argv[++i]);
    else if (a == "--dt")
      dt = std::atof(argv[++i]);
    else if (a == "--prefs")
      opt.prefs = argv[++i];
    else {
      std::fprintf(stderr, "unknown flag %s\n", a.c_str());
      return 2;
    }
  }
  Application app(opt);
  if (!app.boot()) return 1;
  for (int f = 0; f < frames; ++f) app.world().step(dt);
  return 0;
}

}  // namespace sl
