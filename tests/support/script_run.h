#pragma once
// Runs a shipped console script through the real executable and collects its answers.

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace sl::test {

struct ScriptRun {
  std::vector<nlohmann::json> answers;  ///< one per answered line, in order
  int exitCode = -1;
};

/// Runs content/scripts/`script` headless over a fresh store, logging into a temp folder.
inline ScriptRun runShippedScript(const std::string& script) {
  TempDir data;
  const std::string cmd = std::string(SL_STRIKELINE_BIN) + " --headless --script " +
                          SL_CONTENT_DIR + "/scripts/" + script + " --prefs " +
                          (data.path() / "p.sqlite3").string() + " --log " +
                          (data.path() / "log.txt").string();
  ScriptRun run;
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[1 << 16];
  while (std::fgets(buf, sizeof buf, p)) run.answers.push_back(nlohmann::json::parse(buf));
  const int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace sl::test
