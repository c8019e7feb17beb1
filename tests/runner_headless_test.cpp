// The real headless binary: scripts, exit codes, and no lost progress on quit, end of input,
// SIGTERM and SIGKILL after a flush.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_support.h"

extern char** environ;

namespace sl::test {
namespace {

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

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content.write(
        "scenes/start.json",
        R"({"objects": [{"name": "Label", "components": [{"type": "Text", "text": "hi"}]}]})");
    content.write("build.json", R"({"scenes": [{"name": "start", "file": "scenes/start.json"}]})");
  }
  std::vector<std::string> flags() {
    return {"--content", content.path().string(),
            "--prefs",   (data.path() / "p.sqlite3").string(),
            "--log",     (data.path() / "log.txt").string()};
  }
  int get(const std::string& key) {
    Runner r(flags());
    r.send("get prefs." + key);
    nlohmann::json a = r.answer();
    r.closeInput();
    r.wait();
    return a.is_object() ? a["value"].get<int>() : -1;
  }
  TempDir content, data;
};

TEST_F(RunnerTest, ScriptAnswersEveryCommandWithOneJsonLineAndExitsOneOnAFailure) {
  auto script = data.write("s.txt",
                           "# comment\n\nboot\nget @Label.text\nbogus 1 2\nset prefs.Dollars 5\n"
                           "get prefs.Dollars\nquit\nget frame\n");
  std::vector<std::string> f = flags();
  f.insert(f.end(), {"--script", script.string()});
  Runner r(f);
  std::vector<nlohmann::json> answers;
  for (nlohmann::json a = r.answer(); !a.is_null(); a = r.answer()) answers.push_back(a);
  EXPECT_EQ(r.wait(), 1);
  ASSERT_EQ(answers.size(), 6u) << "blank and comment lines get none; nothing runs after quit";
  EXPECT_EQ(answers[0]["scene"]["name"], "start");
  EXPECT_EQ(answers[1]["value"], "hi");
  EXPECT_FALSE(answers[2]["ok"].get<bool>());
  EXPECT_NE(answers[2]["error"].get<std::string>().find("unknown command bogus"),
            std::string::npos);
  EXPECT_EQ(answers[3]["ok"], true);
  EXPECT_EQ(answers[4]["value"], 5);
  EXPECT_EQ(answers[5], (nlohmann::json{{"ok", true}})) << "quit answers too";
  EXPECT_EQ(get("Dollars"), 5) << "quit commits";
}

TEST_F(RunnerTest, EndOfInputIsANormalExitThatKeepsUnflushedWrites) {
  {
    Runner r(flags());
    r.send("set prefs.level_clear 4");
    EXPECT_EQ(r.answer()["ok"], true);
    r.closeInput();
    EXPECT_EQ(r.wait(), 0);
  }
  EXPECT_EQ(get("level_clear"), 4);
}

TEST_F(RunnerTest, SigtermWhileWaitingForInputCommitsFirst) {
  Runner r(flags());
  r.send("set prefs.Gun_UnLock 3");
  EXPECT_EQ(r.answer()["ok"], true);
  r.signal(SIGTERM);
  EXPECT_EQ(r.wait(), 128 + SIGTERM);
  EXPECT_EQ(get("Gun_UnLock"), 3);
}

TEST_F(RunnerTest, SigintAndSighupCommitAsSigtermDoes) {
  for (int sig : {SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    const std::string key = "Signal" + std::to_string(sig);
    {
      Runner r(flags());
      r.send("set prefs." + key + " 3");
      EXPECT_EQ(r.answer()["ok"], true);
      r.signal(sig);
      EXPECT_EQ(r.wait(), 128 + sig);
      EXPECT_TRUE(r.exited()) << "the runner ends itself, after committing";
    }
    EXPECT_EQ(get(key), 3);
  }
}

TEST_F(RunnerTest, AStopSignalDuringABlockedStartUpEndsTheRunAtOnce) {
  // Named pipes that nobody writes: opening one blocks, as a hung disk or share would. (A pipe
  // as --prefs is refused before any open: it is not a store file.)
  struct Case {
    const char* flag;
    int sig;
  };
  int n = 0;
  for (const Case& c : {Case{"--script", SIGTERM}, Case{"--script", SIGINT}, Case{"--log", SIGHUP},
                        Case{"--log", SIGTERM}}) {
    SCOPED_TRACE(std::string(c.flag) + " " + std::to_string(c.sig));
    const auto fifo = data.path() / ("pipe" + std::to_string(n++));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> f = flags();
    f.insert(f.end(), {c.flag, fifo.string()});
    Runner r(f);
    ASSERT_TRUE(r.catches(c.sig, 10)) << "the runner catches stop signals from its first moment";
    usleep(100000);  // on into the blocked open
    r.signal(c.sig);
    EXPECT_EQ(r.waitAtMost(10), 128 + c.sig) << "-1: still running";
    EXPECT_TRUE(r.exited());
  }
}

TEST_F(RunnerTest, FlushedValuesSurviveSigkill) {
  Runner r(flags());
  r.send("boot");
  r.answer();
  r.send("set prefs.Dollars 1200");
  r.send("set prefs.level_load 7");
  r.answer();
  r.answer();
  r.send("flush");
  EXPECT_EQ(r.answer()["ok"], true);
  r.signal(SIGKILL);
  EXPECT_EQ(r.wait(), 128 + SIGKILL);
  EXPECT_EQ(get("Dollars"), 1200);
  EXPECT_EQ(get("level_load"), 7);
}

TEST_F(RunnerTest, UnusableStoreFileIsKeptAsideAndTheRunGoesOn) {
  std::FILE* f = std::fopen((data.path() / "p.sqlite3").c_str(), "w");
  std::fputs("this is not a database, it is a note", f);
  std::fclose(f);
  Runner r(flags());
  r.send("prefs");
  nlohmann::json a = r.answer();
  EXPECT_EQ(a["prefs"], nlohmann::json::object());
  r.send("log");
  nlohmann::json log = r.answer();
  r.closeInput();
  EXPECT_EQ(r.wait(), 0);
  bool named = false;
  for (auto& l : log["lines"])
    named = named || l.get<std::string>().find("p.sqlite3") != std::string::npos;
  EXPECT_TRUE(named) << log.dump();
  int kept = 0;
  for (auto& e : std::filesystem::directory_iterator(data.path()))
    if (e.path().filename().string().find("p.sqlite3.") == 0) ++kept;
  EXPECT_GE(kept, 1) << "the unusable file is kept under another name";
}

TEST_F(RunnerTest, UnknownFlagIsAnErrorWithUsage) {
  Runner r({"--bogus"});
  r.closeInput();
  EXPECT_EQ(r.wait(), 2);
}

}  // namespace
}  // namespace sl::test
