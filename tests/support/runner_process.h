#pragma once
// The real executable run headless as a child process, its standard input and output on pipes:
// tests send console lines, read the answers and end it as a user or the system would.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace sl::test {

/// The runner as a child process with its standard input and output on pipes.
class Runner {
 public:
  Runner(const std::vector<std::string>& extra) {
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> args{SL_STRIKELINE_BIN, "--headless"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, SL_STRIKELINE_BIN, &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = fdopen(out[0], "r");
  }
  ~Runner() {
    if (in_ >= 0) close(in_);
    if (out_) fclose(out_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  void send(const std::string& line) {
    std::string l = line + "\n";
    ASSERT_EQ(write(in_, l.data(), l.size()), static_cast<ssize_t>(l.size()));
  }
  /// The next answer line, parsed.
  nlohmann::json answer() {
    char buf[65536];
    if (!fgets(buf, sizeof buf, out_)) return nullptr;
    return nlohmann::json::parse(buf);
  }
  void closeInput() {
    close(in_);
    in_ = -1;
  }
  void signal(int sig) { kill(pid_, sig); }
  /// Exit code, or 128 + signal for a killed child.
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    exited_ = WIFEXITED(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  /// As wait(), but a child still running after `seconds` is killed and -1 returned.
  int waitAtMost(double seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        exited_ = WIFEXITED(status);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10000);
    }
    return -1;
  }
  /// True when the last wait saw the child exit on its own rather than be killed by a signal.
  bool exited() const { return exited_; }
  /// Waits until the child catches `sig` (its handler is installed); false after `seconds`.
  bool catches(int sig, double seconds) {
    const std::string status = "/proc/" + std::to_string(pid_) + "/status";
    for (int i = 0; i < seconds * 100; ++i) {
      std::ifstream in(status);
      for (std::string l; std::getline(in, l);)
        if (l.rfind("SigCgt:", 0) == 0 && (std::stoull(l.substr(7), nullptr, 16) >> (sig - 1)) & 1)
          return true;
      usleep(10000);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int in_ = -1;
  FILE* out_ = nullptr;
};

}  // namespace sl::test
