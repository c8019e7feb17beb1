#pragma once
// Runs a shell command line and keeps what it printed and how it ended.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace sl::test {

struct ShellRun {
  std::string output;  ///< what the command wrote to the pipe (add 2>&1 for its errors too)
  int exitCode = -1;   ///< -1 when it did not start or did not exit normally
};

inline ShellRun runShell(const std::string& cmd) {
  ShellRun run;
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) run.output.append(buf, n);
  const int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace sl::test
