/*
 * Checks how links are handed to the desktop and what the device reports about the machine. A link
 * passes linkRefusal(), and LinkOpener::open() then either keeps it in a list (Record) or starts
 * the opener program (Spawn); refusals and failed starts are read back from the Log given to the
 * constructor. A spawned opener counts as running until reap() collects it, so that test goes
 * through open(), the gate file and reap() in this order. Device is compared with sysconf() and
 * uname(), then with its own overrides.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "platform/device.h"
#include "platform/link_opener.h"

namespace fs = std::filesystem;

namespace sl {
namespace {

// The scheme is matched without regard to case, and a port, query, fragment or non-ASCII bytes
// such as the UTF-8 pair c3 a9 do not count against a link.
TEST(LinkRefusalTest, OpensOnlyPlainHttpAndHttpsLinks) {
  for (const char* link :
       {"http://example.com", "https://example.com/path?q=1#top", "HTTPS://Example.COM",
        "hTtP://localhost:8080/", "https://example.com/caf\xc3\xa9"}) {
    EXPECT_EQ(linkRefusal(link), "") << link;
  }
  for (const char* link :
       {"", "example.com", "ftp://example.com", "file:///etc/passwd", "javascript:alert(1)",
        "mailto:someone@example.com", "http:/example.com", "http://", "https:///path", "https://?q",
        " https://example.com", "-https://example.com", "https://exa mple.com",
        "https://example.com\n", "https://example.com/\tx", "https://example.com/\x7f",
        "https://example.com/\x1b[31m", "httpx://example.com"}) {
    EXPECT_NE(linkRefusal(link), "") << link;
  }
}

TEST(LinkOpenerTest, RecordModeKeepsAcceptedLinksAndLogsEachRefusal) {
  Log log;
  LinkOpener opener(log, LinkOpener::Mode::Record);
  EXPECT_TRUE(opener.open("https://example.com/a"));
  EXPECT_FALSE(opener.open("file:///etc/passwd"));
  EXPECT_FALSE(opener.open("https://example.com/\nsecond line"));
  EXPECT_TRUE(opener.open("HTTP://example.com/b"));

  EXPECT_EQ(opener.recorded(),
            (std::vector<std::string>{"https://example.com/a", "HTTP://example.com/b"}));
  EXPECT_EQ(opener.runningCount(), 0u);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].find("file:///etc/passwd"), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("only http"), std::string::npos) << log.lines()[0];
  // The newline must come out as the four characters \x0a, otherwise one link could write what
  // looks like a second log entry.
  const std::string& escaped = log.lines()[1];
  EXPECT_EQ(escaped.find('\n'), std::string::npos) << "a refusal stays on one log line";
  EXPECT_NE(escaped.find("https://example.com/\\x0asecond line"), std::string::npos) << escaped;
}

TEST(LinkOpenerTest, AHugeLinkIsLoggedAsAnExcerpt) {
  const std::string huge = "https://example.com/" + std::string(1 << 20, 'a');
  struct Case {
    std::string link;
    LinkOpener::Mode mode;
    const char* what;
  };
  // The first two links go wrong only in their last bytes, after more than a million good ones, so
  // the whole link has to be checked. The third is acceptable and fails later, because the opener
  // program does not exist.
  for (const Case& c : {Case{huge + " x", LinkOpener::Mode::Record, "refused to open"},
                        Case{huge + "\n", LinkOpener::Mode::Record, "refused to open"},
                        Case{huge, LinkOpener::Mode::Spawn, "could not open"}}) {
    Log log;
    LinkOpener opener(log, c.mode, "/nonexistent/opener");
    EXPECT_FALSE(opener.open(c.link));
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& l = log.lines()[0];
    EXPECT_NE(l.find(c.what), std::string::npos) << l.substr(0, 200);
    // An escaped byte such as \x0a takes four characters, hence four times the excerpt size; the
    // 200 leaves room for the words around it.
    EXPECT_LT(l.size(), 4 * kExcerptBytes + 200) << "one readable line, not the whole link";
    EXPECT_NE(l.find("https://example.com/aaa"), std::string::npos);
    EXPECT_NE(l.find("more bytes)"), std::string::npos);
  }
}

class SpawnTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() replaces the X characters in place, so it needs a writable string and the result
    // is read from the same one.
    std::string pattern = testing::TempDir() + "links-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
    // Stands in for the desktop opener: waits for the gate so the test can see it still running,
    // then writes how many arguments it got and the first one.
    script_ = dir_ / "opener.sh";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before anything runs it. The script writes out.tmp and renames it, so "out" never exists
    // half written.
    std::ofstream(script_) << "#!/bin/sh\n"
                           << "while [ ! -e '" << (dir_ / "gate").string()
                           << "' ]; do sleep 0.01; done\n"
                           << "printf '%s\\n%s' \"$#\" \"$1\" > '" << (dir_ / "out.tmp").string()
                           << "'\n"
                           << "mv '" << (dir_ / "out.tmp").string() << "' '"
                           << (dir_ / "out").string() << "'\n";
    // A newly written file is not executable, and the opener is started as a program.
    fs::permissions(script_, fs::perms::owner_all);
  }
  void TearDown() override {
    // The overload with an error code does not throw when something cannot be removed.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path dir_;
  fs::path script_;
  Log log_;
};

TEST_F(SpawnTest, PassesTheLinkAsOneArgumentWithoutWaitingAndReapsLater) {
  LinkOpener opener(log_, LinkOpener::Mode::Spawn, script_.string());
  // A shell would split this at the semicolon, ampersand and pipe, and run the parts in $( ) and
  // backquotes. The link arrives whole only if no shell reads it.
  const std::string link = "https://example.com/?a=1&b=$(id);'quoted'`tick`|pipe>out";
  ASSERT_TRUE(opener.open(link));
  // open() returned while the opener is still held at the gate: nothing waited for it.
  EXPECT_EQ(opener.runningCount(), 1u);
  EXPECT_FALSE(fs::exists(dir_ / "out"));

  std::ofstream(dir_ / "gate") << "";
  // Waits for at most 1000 times 10 ms, about 10 seconds. The count falls only through reap(), so
  // it has to be called in each round.
  for (int i = 0; i < 1000 && opener.runningCount() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    opener.reap();
  }
  ASSERT_EQ(opener.runningCount(), 0u) << "the finished opener was never collected";
  std::ifstream in(dir_ / "out");
  std::string out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The script prints its argument count, a newline and the first argument, so "1" proves that the
  // link was not split.
  EXPECT_EQ(out, "1\n" + link);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SpawnTest, MissingOpenerIsLoggedWithTheLink) {
  LinkOpener opener(log_, LinkOpener::Mode::Spawn, (dir_ / "no-such-opener").string());
  EXPECT_FALSE(opener.open("https://example.com/missing"));
  EXPECT_EQ(opener.runningCount(), 0u);
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find("https://example.com/missing"), std::string::npos);
  EXPECT_NE(log_.lines()[0].find("no-such-opener"), std::string::npos);
}

TEST(MemInfoTest, ReadsMemTotalOnly) {
  struct Case {
    const char* text;
    std::optional<int> mb;
  };
  // Kilobytes are divided by 1024 and rounded down: 16318412 / 1024 is 15935.95, giving 15935. The
  // name must match from the start of a line, which SwapMemTotal does not, and a number without kB
  // is no answer.
  for (const Case& c : {
           Case{"MemTotal:       16318412 kB\nMemFree:         1000 kB\n", 15935},
           Case{"MemFree:  1000 kB\nMemTotal: 2097152 kB\n", 2048},
           Case{"SwapMemTotal: 1024 kB\nMemTotal: 4096 kB\n", 4},
           Case{"MemFree: 1000 kB\n", std::nullopt},
           Case{"MemTotal: lots kB\n", std::nullopt},
           Case{"MemTotal: 1024\n", std::nullopt},
           Case{"", std::nullopt},
       }) {
    EXPECT_EQ(parseMemTotalMb(c.text), c.mb) << c.text;
  }
}

TEST(DeviceTest, ReportsTheRealMachineUntilOverridden) {
  Device device;
  // Widened before the multiplication, so the byte count cannot overflow a narrower long. The
  // comparison allows 1 MB because the two sources may round differently.
  const long long sysconfMb =
      static_cast<long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE) / (1024 * 1024);
  EXPECT_NEAR(device.memoryMb(), sysconfMb, 1);
  utsname info{};
  ASSERT_EQ(uname(&info), 0);
  EXPECT_TRUE(device.operatingSystem().starts_with(std::string(info.sysname) + " " + info.release))
      << device.operatingSystem();
  EXPECT_EQ(device.networkReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);

  // Kept before any override is set, so that clearOverrides() can be seen to bring back the real
  // values.
  const int realMb = device.memoryMb();
  const std::string realOs = device.operatingSystem();
  device.overrideMemoryMb(512);
  device.overrideOperatingSystem("Test OS 1.0");
  device.overrideNetworkReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(device.memoryMb(), 512);
  EXPECT_EQ(device.operatingSystem(), "Test OS 1.0");
  EXPECT_EQ(device.networkReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  device.overrideNetworkReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(device.networkReachability(), NetworkReachability::NotReachable);

  device.clearOverrides();
  EXPECT_EQ(device.memoryMb(), realMb);
  EXPECT_EQ(device.operatingSystem(), realOs);
  EXPECT_EQ(device.networkReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
}  // namespace sl
