// The console's `lifecycle` command: what the desktop client does when the operating system
// sends the app to the background and back, for QA scripts and tests without a window.

#include <memory>
#include <string>
#include <vector>

#include "common/application.h"
#include "common/pause_control.h"
#include "engine/log.h"
#include "engine/world.h"
#include "headless/console.h"

namespace sl {

void addLifecycleCommands(Console& con) {
  // The client's own pause operations, so that the same control is pressed as in a window.
  auto pauseOps = std::make_shared<const std::vector<std::string>>(
      loadPauseOps(con.world().contentDir() / "settings" / "desktop.json", con.app().log()));
  con.addCommand(
      "lifecycle", "lifecycle [background|foreground]",
      [&con, pauseOps](const std::vector<Token>& args, Console::Answer& out, std::string& e) {
        if (args.size() > 1) return false;
        AppLifecycle& life = con.app().lifecycle();
        const std::string which = args.empty() ? "" : args[0].text;
        if (which == "background") {
          const AppLifecycle::Background b = life.enterBackground(*pauseOps);
          out["pressed"] = b.pressed.empty() ? nlohmann::json() : nlohmann::json(b.pressed);
          out["committed"] = b.committed;
        } else if (which == "foreground") {
          life.enterForeground();
        } else if (!which.empty()) {
          e = "lifecycle takes background or foreground, got " + excerpt(which);
          return false;
        }
        out["state"] = life.inBackground() ? "background" : "foreground";
        out["timeScale"] = con.world().time().timeScale;
        return true;
      });
}

}  // namespace sl
