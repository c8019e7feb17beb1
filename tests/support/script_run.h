#pragma once
// Runs a shipped console script through the real executable and collects its answers.

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace sl::test {

struct ScriptRun {
  std::vector<nlohmann::json> answers;  ///< one per answered line, in order
  int exitCode = -1;
};

/// Runs content/scripts/`script` headless over the store at `prefs` (a fresh one when empty),
/// logging into a temp folder.
inline ScriptRun runShippedScript(const std::string& script,
                                  const std::filesystem::path& prefs = {}) {
  TempDir data;
  const std::filesystem::path store = prefs.empty() ? data.path() / "p.sqlite3" : prefs;
  std::string cmd = SL_STRIKELINE_BIN;
  cmd += " --headless --script ";
  cmd += SL_CONTENT_DIR;
  cmd += "/scripts/" + script + " --prefs " + store.string() + " --log ";
  cmd += (data.path() / "log.txt").string();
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
