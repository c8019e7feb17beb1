// The real headless binary: scripts, exit codes, and no lost progress on quit, end of input,
// the stop signals and SIGKILL after a flush.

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

#include "support/runner_process.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

// Starts the real runner as a child process on a one-scene content folder, sends it console
// commands, and checks its JSON answers, its exit code and what a later process reads back from
// the store. The fixture gives each test fresh content and data folders. Runners started with
// flags() within one test share one store file, which is how a test sees what an earlier process
// really saved. A test ends its own runner before calling get(), because get() starts another one
// on that same store.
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
  // Asks a new process, so the value has to come from the store file and not from the memory of
  // the runner under test. Gives -1 if no JSON object comes back.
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
  // Nine lines give six answers: the comment and the blank line get none, and "get frame" comes
  // after quit. The bad command sits in the middle to show that the script goes on past a failure.
  auto script = data.write("s.txt",
                           "# comment\n\nboot\nget @Label.text\nbogus 1 2\nset prefs.Dollars 5\n"
                           "get prefs.Dollars\nquit\nget frame\n");
  std::vector<std::string> f = flags();
  f.insert(f.end(), {"--script", script.string()});
  Runner r(f);
  std::vector<nlohmann::json> answers;
  // A null answer marks the end of the output.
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
    // Reading the answer first proves the write was accepted, so it is pending when the input
    // ends.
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
  // SIGTERM is 15, so the expected code is 143.
  EXPECT_EQ(r.wait(), 128 + SIGTERM);
  EXPECT_EQ(get("Gun_UnLock"), 3);
}

TEST_F(RunnerTest, SigintSighupAndSigquitCommitAsSigtermDoes) {
  for (int sig : {SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(sig);
    // A key for each signal, such as "Signal2" for SIGINT, keeps a value saved in an earlier round
    // from passing for this one.
    const std::string key = "Signal" + std::to_string(sig);
    {
      Runner r(flags());
      r.send("set prefs." + key + " 3");
      EXPECT_EQ(r.answer()["ok"], true);
      r.signal(sig);
      EXPECT_EQ(r.wait(), 128 + sig);
      // The code alone can't tell: wait() also gives 128 plus the number for a process the signal
      // killed, as the SIGKILL tests show.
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
                        Case{"--log", SIGTERM}, Case{"--script", SIGQUIT}}) {
    SCOPED_TRACE(std::string(c.flag) + " " + std::to_string(c.sig));
    // Each case needs a new name, since mkfifo fails on a path that exists.
    const auto fifo = data.path() / ("pipe" + std::to_string(n++));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> f = flags();
    f.insert(f.end(), {c.flag, fifo.string()});
    Runner r(f);
    // A signal sent before the handler is in place would kill the process by default action.
    ASSERT_TRUE(r.catches(c.sig, 10)) << "the runner catches stop signals from its first moment";
    usleep(100000);  // on into the blocked open
    r.signal(c.sig);
    // The limit makes a stuck runner fail the test instead of hanging it.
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
  // Two sets were sent, so both answers must be read before the one to flush can be checked.
  r.answer();
  r.answer();
  r.send("flush");
  EXPECT_EQ(r.answer()["ok"], true);
  // SIGKILL can't be caught, so no commit at exit can help: only the flush can have saved the
  // values.
  r.signal(SIGKILL);
  EXPECT_EQ(r.wait(), 128 + SIGKILL);
  EXPECT_EQ(get("Dollars"), 1200);
  EXPECT_EQ(get("level_load"), 7);
}

TEST_F(RunnerTest, ASecondRunnerOnAHeldStoreShowsItsProgressAndSavesNothing) {
  // This runner stays alive, holding the store, until the second one has ended.
  Runner first(flags());
  first.send("set prefs.Dollars 700");
  first.send("flush");
  first.answer();
  ASSERT_EQ(first.answer()["ok"], true);
  first.send("committed");
  EXPECT_EQ(first.answer()["heldElsewhere"], false);

  Runner second(flags());
  second.send("committed");
  nlohmann::json c = second.answer();
  EXPECT_EQ(c["heldElsewhere"], true) << c.dump();
  second.send("get prefs.Dollars");
  EXPECT_EQ(second.answer()["value"], 700) << "the saved progress still shows";
  second.send("set prefs.Dollars 5");
  second.answer();
  second.send("flush");
  EXPECT_NE(second.answer()["ok"], true) << "a write the store cannot make is not acknowledged";
  second.closeInput();
  EXPECT_EQ(second.wait(), 1) << "a run with a refused command ends with 1";

  // Killed rather than closed, so that no commit at its exit could put 700 back over a value the
  // second runner had wrongly written.
  first.signal(SIGKILL);
  first.wait();
  EXPECT_EQ(get("Dollars"), 700) << "the second runner wrote nothing, not even at its exit";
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
  // The final dot in the prefix leaves out the store file "p.sqlite3" itself.
  for (auto& e : std::filesystem::directory_iterator(data.path()))
    if (e.path().filename().string().find("p.sqlite3.") == 0) ++kept;
  EXPECT_GE(kept, 1) << "the unusable file is kept under another name";
}

TEST_F(RunnerTest, UnknownFlagIsAnErrorWithUsage) {
  Runner r({"--bogus"});
  r.closeInput();
  // Code 2 is for a refused command line, apart from the 1 of a run in which a command failed.
  EXPECT_EQ(r.wait(), 2);
}

}  // namespace
}  // namespace sl::test
