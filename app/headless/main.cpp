// The headless runner: runs the engine without a window at a fixed step.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "demo.h"
#include "engine/presentation.h"
#include "engine/world.h"

namespace {
void usage() {
  std::fprintf(stderr,
               "usage: strikeline --headless [--frames N] [--dt SECONDS] [--content DIR]\n");
}
}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  double dt = 1.0 / 60.0;
  std::string content = SL_CONTENT_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances the loop's own index, so the value is not parsed again as a flag. A missing value
    // ends the process here, so callers never get a null pointer.
    auto value = [&](const char* flag) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", flag);
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--headless") continue;
    if (a == "--frames") {
      frames = std::atoi(value("--frames"));
    } else if (a == "--dt") {
      dt = std::atof(value("--dt"));
    } else if (a == "--content") {
      content = value("--content");
    } else {
      std::fprintf(stderr, "unknown flag %s\n", a.c_str());
      usage();
      return 2;
    }
  }
  // Written as a negation so that NaN is refused too. Text that is no number reads as 0 and stops
  // here when given to --dt.
  if (frames < 0 || !(dt > 0)) {
    usage();
    return 2;
  }

  sl::TypeRegistry registry;
  sl::registerEngineTypes(registry);
  sl::registerDemoTypes(registry);
  sl::Log log;
  // Set before the world is built, so that lines logged while loading are printed.
  log.setSink([](std::string_view line) { std::cout << line << '\n'; });
  sl::World world(registry, log, content);
  // The build list comes first because the scene is picked by its position in it.
  if (!world.loadBuildList() || !world.loadScene(0)) return 1;
  for (int f = 0; f < frames; ++f) world.step(dt);
  return 0;
}
