// requires: sl_desktop
// The real executable's answers to its command line, in both fronts: flags that cannot be
// honoured stop it with exit code 2 before anything starts (and create nothing), the default
// store location alone falls back to playing from memory, and the desktop client's log goes to
// the user's state folder with only warnings and errors on the terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/script_run.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace sl::test {
namespace {

// A file that cannot be opened reads as an empty string, not as an error. A check that some text
// is absent therefore also passes when the file was never made, while a check that text is present
// fails.
std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Outcome of one finished run: both streams complete, and an exit code that run() always replaces,
// so -1 never reaches a test.
struct CliRun {
  int exitCode = -1;
  std::string out, err;
};

/// Runs the executable with `args` and an environment of its own: a home in `home`, the
/// off-screen video driver, and nothing of the test's own user folders.
CliRun run(const std::vector<std::string>& args, const fs::path& home,
           const std::map<std::string, std::string>& extraEnv = {}) {
  // This map is the child's whole environment; a variable of the test process that is not named
  // here does not reach it. halt_on_error makes an undefined-behaviour report end a sanitizer
  // build's run, so it shows in the exit code and not just in the error text.
  std::map<std::string, std::string> env = {
      {"HOME", home.string()},
      {"PATH", "/usr/bin:/bin"},
      {"SDL_VIDEODRIVER", "offscreen"},
      {"SDL_AUDIODRIVER", "dummy"},
      {"LIBGL_ALWAYS_SOFTWARE", "1"},
      {"ASAN_OPTIONS", "detect_leaks=0"},
      {"UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1"},
  };
  // Assigning by key lets a caller replace a default above as well as add a variable, and no name
  // can appear twice.
  for (const auto& [k, v] : extraEnv) env[k] = v;
  std::vector<std::string> envText;
  for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
  // The pointers refer into envText, so they are taken only once it is complete: a later push_back
  // could move the strings and leave them dangling. The closing null pointer is how the child
  // finds the end of the list.
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  // By convention argv[0] is the program itself, so the caller's flags start at index 1. The same
  // two steps as for the environment follow: finish the strings, then take their addresses.
  std::vector<std::string> all{SL_STRIKELINE_BIN};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The streams go to files and not to pipes, so the child can write any amount while the parent
  // just waits; a full pipe would block both. O_CREAT makes the file but not its folder, so `home`
  // must already exist, and two runs sharing a home must not overlap because the names are fixed.
  const fs::path outFile = home / ".run-out", errFile = home / ".run-err";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Reading standard input meets end of file at once, so a run cannot sit waiting for a terminal.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  CliRun r;
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, SL_STRIKELINE_BIN, &fa, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  waitpid(pid, &status, 0);
  // A run ended by a signal has no exit code, so it gets the shell's convention of 128 plus the
  // signal number: SIGABRT, 6, becomes 134. A crash can thus be mistaken neither for success, 0,
  // nor for a refusal, 2.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = readAll(outFile);
  r.err = readAll(errFile);
  fs::remove(outFile);
  fs::remove(errFile);
  return r;
}

// Only for failure messages: nothing is quoted, and a space follows each argument, which separates
// the last one from the text streamed after it.
std::string joined(const std::vector<std::string>& args) {
  std::string s;
  for (const auto& a : args) s += a + " ";
  return s;
}

TEST(RunnerCli, FlagsThatCannotBeHonouredStopBeforeAnythingStarts) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  fs::create_directories(home);
  const fs::path folder = dir.path() / "folder";
  fs::create_directories(folder);
  const fs::path roFolder = dir.path() / "ro";
  fs::create_directories(roFolder);
  const fs::path roFile = dir.write("ro.sqlite3", "");
  const fs::path noRead = dir.write("noread.sqlite3", "");
  // The link leads to an existing, ordinary file, so the refusal can only be about the link itself
  // and not about a target that is missing.
  const fs::path link = dir.path() / "link.sqlite3";
  fs::create_symlink(dir.write("target.sqlite3", ""), link);
  const fs::path script = dir.write("ok.console", "get scene.name\n");
  // Opening a pipe for reading normally blocks until a writer appears, and run() waits without a
  // time limit. The executable has to tell from the file's type that it is no store; trying to
  // read it would hang the test.
  const fs::path fifo = dir.path() / "pipe.sqlite3";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ::chmod(roFolder.c_str(), 0555);
  ::chmod(roFile.c_str(), 0444);
  ::chmod(noRead.c_str(), 0200);
  // Two levels are absent here, so the later check on the upper one shows that no part of the path
  // was made.
  const std::string missing = (dir.path() / "missing" / "deeper" / "p.sqlite3").string();

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string errPart;
  };
  // Each one runs in both fronts: the client (with a scene and a frame, so that a run that
  // wrongly started would end by itself) and the headless runner.
  const Case both[] = {
      {{"--prefs", folder.string()}, 2, "it is a folder"},
      {{"--prefs", missing}, 2, "does not exist"},
      {{"--prefs", (roFolder / "p.sqlite3").string()}, 2, "is read-only"},
      {{"--prefs", roFile.string()}, 2, "the file is read-only"},
      {{"--prefs", noRead.string()}, 2, "cannot be read"},
      {{"--prefs", link.string()}, 2, "symbolic link"},
      {{"--prefs", fifo.string()}, 2, "not a regular file"},
      {{"--script", folder.string()}, 2, "it is a folder"},
      {{"--script", (dir.path() / "none.console").string()}, 2, "No such file"},
      {{"--bogus"}, 2, "unknown flag --bogus"},
  };
  // Ten cases in two fronts make twenty runs. The last case, for example, runs as "--headless
  // --bogus" and as "--bogus --scene arena --frames 1".
  for (const Case& c : both) {
    for (bool headless : {false, true}) {
      std::vector<std::string> args = c.args;
      if (headless)
        args.insert(args.begin(), "--headless");
      else
        args.insert(args.end(), {"--scene", "arena", "--frames", "1"});
      const CliRun r = run(args, home);
      EXPECT_EQ(r.exitCode, c.exitCode) << joined(args) << r.err;
      // Only a telling part of the message is compared, so the path and the wording around it may
      // vary.
      EXPECT_NE(r.err.find(c.errPart), std::string::npos) << joined(args) << r.err;
      EXPECT_EQ(r.out, "") << joined(args) << "no console answers: nothing started";
    }
  }
  EXPECT_FALSE(fs::exists(dir.path() / "missing")) << "no folder made above a missing parent";
  EXPECT_FALSE(fs::exists(roFolder / "p.sqlite3"));
  // file_size throws when the file is gone, so this also proves that the store was not deleted or
  // moved away.
  EXPECT_EQ(fs::file_size(roFile), 0u) << "a read-only store stays untouched";

  // The client's own flags.
  const fs::path log = dir.path() / "client.log";
  // The conflicting pair is tried in both orders, so neither the first nor the last flag may
  // quietly win. "10x10" has the right form, which means the size is also held to a range.
  const Case client[] = {
      {{"--windowed", "--fullscreen"}, 2, "--windowed and --fullscreen"},
      {{"--fullscreen", "--windowed"}, 2, "--windowed and --fullscreen"},
      {{"--scene", "nowhere"}, 2, "no scene \"nowhere\" in the build list (it has: 0 "},
      {{"--scene", "99"}, 2, "no scene \"99\""},
      {{"--size", "10x10"}, 2, "WIDTHxHEIGHT"},
  };
  for (const Case& c : client) {
    std::vector<std::string> args = c.args;
    // The store path is usable, so the case's own flag is the only reason left to refuse. All
    // cases share one log path, which is searched after the loop.
    args.insert(args.end(), {"--log", log.string(), "--frames", "1", "--prefs",
                             (dir.path() / "c.sqlite3").string()});
    const CliRun r = run(args, home);
    EXPECT_EQ(r.exitCode, c.exitCode) << joined(args) << r.err;
    EXPECT_NE(r.err.find(c.errPart), std::string::npos) << joined(args) << r.err;
  }
  // The bad scene was reported from the build list alone: no window was ever opened.
  EXPECT_EQ(readAll(log).find("window, API "), std::string::npos) << readAll(log);

  // The same folder and file, usable, do play.
  const fs::path good = dir.path() / "good" / "p.sqlite3";
  // The folder has to be made first, since a named store with a missing parent is refused; the
  // store file itself is left for the run to create.
  fs::create_directories(good.parent_path());
  // Without runs that succeed, an executable that refused everything would pass all the checks
  // above.
  const CliRun ok = run(
      {"--scene", "arena", "--frames", "1", "--prefs", good.string(), "--script", script.string()},
      home);
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_TRUE(fs::exists(good));
  // This run gets the store file the client has just left, so an existing store is accepted as
  // well as a new one.
  const CliRun okHeadless =
      run({"--headless", "--prefs", good.string(), "--script", script.string()}, home);
  EXPECT_EQ(okHeadless.exitCode, 0) << okHeadless.err;
  // rfind with position 0 can match only at the start, so the output must begin with a successful
  // answer.
  EXPECT_EQ(okHeadless.out.rfind("{\"ok\":true", 0), 0u) << okHeadless.out;
  ::chmod(roFolder.c_str(), 0755);
}

TEST(RunnerCli, OnlyTheDefaultStoreLocationFallsBackToMemory) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  fs::create_directories(home);
  // The data folder is a file, so the default store cannot be made: the game plays anyway.
  const fs::path blocked = dir.write("data-is-a-file", "");
  const fs::path script = dir.write("s.console", "set prefs.Dollars 5\nget prefs.Dollars\n");
  for (bool headless : {false, true}) {
    std::vector<std::string> args = {"--script", script.string()};
    if (headless)
      args.insert(args.begin(), "--headless");
    else
      args.insert(args.end(), {"--scene", "arena", "--frames", "1", "--verbose"});
    // No --prefs is passed, and that is what makes the location the default one. A store path
    // named by flag that cannot be used ends with exit code 2 instead, as the test above checks.
    const CliRun r = run(args, home, {{"XDG_DATA_HOME", blocked.string()}});
    EXPECT_EQ(r.exitCode, 0) << joined(args) << r.err;
    EXPECT_NE(r.err.find("prefs: "), std::string::npos) << "one line says why: " << r.err;
  }
}

TEST(RunnerCli, HelpGivesEveryFlagOneLineAndTheConsoleListsItsCommands) {
  TempDir dir;
  for (bool headless : {false, true}) {
    std::vector<std::string> args = {"--help"};
    if (headless) args.insert(args.begin(), "--headless");
    const CliRun r = run(args, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    int flags = 0;
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), 100u) << line;
      if (line.rfind("  --", 0) != 0) continue;
      ++flags;
      // Every flag the help names is one the parser knows. The probe ends in a word that no
      // flag takes, so that the run stops at once, whether or not the flag wants a value.
      const std::string flag = line.substr(2, line.find_first_of(" ,", 2) - 2);
      if (flag == "--help") continue;
      std::vector<std::string> probe = {flag, "--scene", "nowhere"};
      if (headless) probe.insert(probe.begin(), "--headless");
      const CliRun p = run(probe, dir.path());
      EXPECT_EQ(p.exitCode, 2) << flag << ": " << p.err;
      EXPECT_EQ(p.err.find("unknown flag " + flag + " "), std::string::npos) << p.err;
      EXPECT_EQ(p.err.find("unknown flag " + flag + "\n"), std::string::npos) << p.err;
    }
    const std::vector<std::string> expected =
        headless
            ? std::vector<std::string>{"--script",  "--prefs",  "--seed", "--dt",      "--log",
                                       "--content", "--memory", "--os",   "--network", "--mission"}
            : std::vector<std::string>{"--windowed", "--fullscreen", "--size",       "--scene",
                                       "--prefs",    "--log",        "--verbose",    "--seed",
                                       "--script",   "--frames",     "--screenshot", "--timing",
                                       "--touch",    "--gles",       "--console",    "--mission"};
    for (const std::string& f : expected)
      EXPECT_NE(r.out.find("  " + f + " "), std::string::npos) << f << " missing:\n" << r.out;
    EXPECT_EQ(flags, static_cast<int>(expected.size()) + 1) << r.out;
  }

  const fs::path script = dir.write("help.console", "help\n");
  const CliRun h = run({"--headless", "--script", script.string()}, dir.path());
  EXPECT_EQ(h.exitCode, 0) << h.err;
  for (const char* usage : {"\"boot\"", "\"load N|NAME\"", "\"get PATH\"", "\"help\"", "\"quit\"",
                            "\"echo TEXT...\"", "\"aim @PATH\"", "\"ads\""})
    EXPECT_NE(h.out.find(usage), std::string::npos) << usage << " in " << h.out;
}

TEST(RunnerCli, TheClientLogsToTheStateFolderAndShowsOnlyWarningsOnTheTerminal) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  fs::create_directories(home);
  // The data folder is a file, so the default store cannot be made: the store's warning, beside
  // the client's usual info lines.
  const fs::path blockedData = dir.write("data-is-a-file", "");
  const std::vector<std::string> args = {"--scene", "arena", "--frames", "1"};
  const std::string warning = "prefs: ";
  const std::string info = "window, API ";

  // One way of choosing the log's place: `env` and `extra` are added to the common run, `logFile`
  // is where the log must then be, and `infoOnTerminal` says whether info lines also reach the
  // error stream.
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<std::string> extra;
    fs::path logFile;
    bool infoOnTerminal;
  };
  const fs::path state = dir.path() / "state";
  // Together the cases fix the order of choice: --log wins over XDG_STATE_HOME, which wins over
  // .local/state in the home. A relative XDG_STATE_HOME is ignored, so the third case expects the
  // same file as the first.
  const Case cases[] = {
      {{}, {}, home / ".local/state/strikeline/strikeline.log", false},
      {{{"XDG_STATE_HOME", state.string()}}, {}, state / "strikeline/strikeline.log", false},
      {{{"XDG_STATE_HOME", "relative/state"}},
       {},
       home / ".local/state/strikeline/strikeline.log",
       false},
      {{{"XDG_STATE_HOME", state.string()}},
       {"--verbose"},
       state / "strikeline/strikeline.log",
       true},
      {{{"XDG_STATE_HOME", state.string()}},
       {"--log", (dir.path() / "mine.log").string()},
       dir.path() / "mine.log",
       false},
  };
  for (const Case& c : cases) {
    // Some cases share a path, such as the first and the third. Without this, the log of an
    // earlier case could satisfy the checks of a later one.
    fs::remove(c.logFile);
    std::vector<std::string> a = args;
    a.insert(a.end(), c.extra.begin(), c.extra.end());
    std::map<std::string, std::string> env = c.env;
    env["XDG_DATA_HOME"] = blockedData.string();
    const CliRun r = run(a, home, env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string log = readAll(c.logFile);
    EXPECT_NE(log.find(warning), std::string::npos) << c.logFile << ": " << log;
    EXPECT_NE(log.find(info), std::string::npos) << "the file gets every line: " << log;
    EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
    // The comparison works both ways: the info line must be on the terminal with --verbose and
    // must be missing from it otherwise.
    EXPECT_EQ(r.err.find(info) != std::string::npos, c.infoOnTerminal) << r.err;
  }

  // A state folder that cannot be made: one warning, and the game plays without a file.
  const fs::path blocked = dir.write("state-is-a-file", "");
  // The store is given a usable path this time, so it adds no warning of its own and the whole
  // error output can be compared exactly.
  const CliRun r =
      run({"--scene", "arena", "--frames", "1", "--prefs", (dir.path() / "p.sqlite3").string()},
          home, {{"XDG_STATE_HOME", blocked.string()}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "Cannot open the log file " + (blocked / "strikeline/strikeline.log").string() +
                       " (Not a directory); this run keeps no log file\n");
}

TEST(RunnerCli, AMissionFlagStartsTheMissionAsTheMenuDoesAndAMissionSceneNeedsOne) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  fs::create_directories(home);
  const fs::path store = dir.path() / "p.sqlite3", log = dir.path() / "client.log";
  const fs::path script =
      dir.write("s.console",
                "get scene.name\nget prefs.episode\nget prefs.nextlevel_load_epi_2\nget "
                "prefs.SelectedMode\nget game_manager.remenemy\nget @Missions/Mission07.active\n");
  const std::vector<std::string> client = {"--frames",     "1",     "--prefs",
                                           store.string(), "--log", log.string()};
  auto clientRun = [&](std::vector<std::string> args) {
    args.insert(args.end(), client.begin(), client.end());
    return run(args, home);
  };

  // On a fresh store a mission scene on its own would be an empty level: refused, with the way
  // to choose one, before a window opens.
  for (const char* scene : {"episode1", "3"}) {
    const CliRun r = clientRun({"--scene", scene});
    EXPECT_EQ(r.exitCode, 2) << scene << r.err;
    EXPECT_NE(r.err.find("chose none of episode"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--mission " + std::string(scene == std::string("3") ? "2" : "1") + ":0"),
              std::string::npos)
        << r.err;
  }
  EXPECT_EQ(readAll(log).find("window, API "), std::string::npos);

  // Missions that do not exist, in both fronts; and a mission with a scene of its own.
  struct Bad {
    std::vector<std::string> args;
    std::string errPart;
  };
  const Bad bad[] = {
      {{"--mission", "4:0"}, "an episode from 1 to 3"},
      {{"--mission", "0:0"}, "an episode from 1 to 3"},
      {{"--mission", "1:-1"}, "a mission from 0"},
      {{"--mission", "1"}, "EPISODE:N"},
      {{"--mission", "1:2x"}, "EPISODE:N"},
      {{"--mission", "1:20"}, "episode 1 has missions 0 to 19, not 20"},
      {{"--mission", "3:10"}, "episode 3 has missions 0 to 9, not 10"},
  };
  for (const Bad& b : bad) {
    for (bool headless : {false, true}) {
      std::vector<std::string> args = b.args;
      if (headless) args.insert(args.begin(), "--headless");
      const CliRun r = headless ? run(args, home) : clientRun(args);
      EXPECT_EQ(r.exitCode, 2) << joined(args) << r.err;
      EXPECT_NE(r.err.find(b.errPart), std::string::npos) << joined(args) << r.err;
    }
  }
  const CliRun both = clientRun({"--mission", "1:0", "--scene", "arena"});
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_NE(both.err.find("drop --scene"), std::string::npos) << both.err;

  // Headless: the keys the menu writes for episode 2's mission 7, its scene with that mission's
  // soldiers up, and one line of the log that says so.
  const CliRun h = run(
      {"--headless", "--mission", "2:7", "--prefs", store.string(), "--script", script.string()},
      home);
  EXPECT_EQ(h.exitCode, 0) << h.err;
  std::vector<nlohmann::json> answers;
  std::istringstream lines(h.out);
  for (std::string line; std::getline(lines, line);) answers.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(answers.size(), 6u) << h.out;
  EXPECT_EQ(answers[0]["value"], "episode2");
  EXPECT_EQ(answers[1]["value"], 2);
  EXPECT_EQ(answers[2]["value"], 7);
  EXPECT_EQ(answers[3]["value"], 1) << "the mode index of episode 2";
  EXPECT_GT(answers[4]["value"].get<int>(), 0) << "soldiers to beat";
  EXPECT_EQ(answers[5]["value"], true);
  EXPECT_NE(
      h.err.find("mission: episode 2 mission 7 chosen as the menu chooses it (\"SelectedMode\" "
                 "1, \"episode\" 2, \"nextlevel_load_epi_2\" 7); loading episode2\n"),
      std::string::npos)
      << h.err;

  // The client: episode 1's first mission, and the same store's choice then plays by name.
  const CliRun c = clientRun({"--mission", "1:0"});
  EXPECT_EQ(c.exitCode, 0) << c.err;
  EXPECT_NE(readAll(log).find("\"nextlevel_load\" 0); loading episode1"), std::string::npos)
      << readAll(log);
  const CliRun again = clientRun({"--scene", "episode1"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
}

TEST(RunnerCli, TheHeadlessDemoPlaysTheFirstMissionToItsClearAndTellsTheStory) {
  const ScriptRun r = runShippedScript("campaign_demo.console");
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> story;
  // Stays -1 when no line reports the clear, or when the answer after it carries no value, so the
  // check for a positive sum fails in those cases too.
  int64_t coins = -1;
  for (std::size_t i = 0; i < r.answers.size(); ++i) {
    const auto& a = r.answers[i];
    EXPECT_EQ(a["ok"], true) << a.dump();
    if (!a.contains("echo")) continue;
    story.push_back(a["echo"].get<std::string>());
    // The clear's line is followed by the coins it paid (get prefs.Dollars).
    if (story.back().find("Mission clear") != std::string::npos && i + 1 < r.answers.size())
      coins = r.answers[i + 1].value("value", -1);
  }
  // This has to stop the test on failure, because front() and back() below are undefined on an
  // empty vector.
  ASSERT_GE(story.size(), 6u);
  EXPECT_NE(story.front().find("headless"), std::string::npos) << story.front();
  // Finds `part` anywhere in any echoed line, so these checks say that a stage was told but not in
  // which order.
  const auto has = [&](const std::string& part) {
    for (const auto& line : story)
      if (line.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("Main menu"));
  EXPECT_TRUE(has("Gun shop"));
  EXPECT_TRUE(has("All four enemies down"));
  EXPECT_TRUE(has("Mission clear"));
  EXPECT_GT(coins, 0) << "the clear paid its coins";
  EXPECT_NE(story.back().find("README.md"), std::string::npos) << "it ends saying where next";
}

}  // namespace
}  // namespace sl::test
