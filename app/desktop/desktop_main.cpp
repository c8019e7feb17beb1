#include <cstdio>
#include <string>

#include <SDL.h>

#include "common/application.h"
#include "desktop/client_options.h"
#include "desktop/client_script.h"
#include "desktop/desktop.h"
#include "desktop/desktop_client.h"

namespace sl {

namespace {
// The console's step, as the headless runner's default: a script steps the same here and there.
constexpr double kScriptStep = 1.0 / 60.0;
}  // namespace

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
  ClientScript script;
  if (!opt.script.empty() && !script.load(opt.script, error)) {
    std::fprintf(stderr, "strikeline: %s\n", error.c_str());
    return 2;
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
      // The script starts from the booted scene (--scene or build position 0) and steps the
      // world without drawing; the window then goes on from where it left off.
      const bool scriptOk = opt.script.empty() || script.run(app, kScriptStep);
      code = client.run();
      // The picture is still taken, but a run that did not reach its state says so.
      if (code == 0 && !scriptOk) code = 1;
    }
  }
  SDL_Quit();
  return code;
}

}  // namespace sl
