#include <cstdio>
#include <string>

#include <SDL.h>

#include "common/application.h"
#include "desktop/client_options.h"
#include "desktop/desktop.h"
#include "desktop/desktop_client.h"

namespace sl {

int runDesktopMain(int argc, char** argv) {
  ClientOptions opt;
  std::string error;
  if (!parseClientOptions(argc, argv, opt, error)) {
    std::fprintf(stderr, "strikeline: %s\n%s", error.c_str(), clientUsage());
    return 2;
  }
  if (opt.help) {
    std::fputs(clientUsage(), stdout);
    return 0;
  }
  AppOptions ao;
  ao.headless = false;
  ao.prefs = opt.prefs;
  ao.logFile = opt.logFile;
  ao.seed = opt.seed;
  const std::string program = argc > 0 ? argv[0] : "strikeline";
  int code = 0;
  {
    Application app(ao);
    DesktopClient client(app, opt, program);
    // Scripted runs see the same frames each time.
    if (opt.frames > 0) client.setFixedStep(1.0 / 60.0);
    if (!client.open(error)) {
      std::fprintf(stderr, "strikeline: %s\n", error.c_str());
      code = 1;
    } else if (!client.boot(error)) {
      std::fprintf(stderr, "strikeline: %s\n", error.c_str());
      code = 1;
    } else {
      code = client.run();
    }
  }
  SDL_Quit();
  return code;
}

}  // namespace sl
