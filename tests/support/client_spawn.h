#pragma once
// Starts the desktop client as a child process with the off-screen drivers (and --gles in the
// .gles runs), on the file actions the caller set up for its standard streams.

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/desktop_frames.h"

extern char** environ;

namespace sl::test {

/// Spawns the client with `args`; the child's pid, or -1 when it could not start.
inline pid_t spawnClient(std::vector<std::string> args, const posix_spawn_file_actions_t& fa) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const char* v : {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                        "LIBGL_ALWAYS_SOFTWARE=1", "ASAN_OPTIONS=detect_leaks=0"})
    env.emplace_back(v);
  args.insert(args.begin(), SL_STRIKELINE_BIN);
  if (testGles()) args.push_back("--gles");
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, SL_STRIKELINE_BIN, &fa, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

}  // namespace sl::test
