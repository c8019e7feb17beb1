// The event layer: delivery order, subscriptions that end with their owner, changes to the
// subscriber list while a signal fires, and the veto rule of bool signals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/signal.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

class Signals : public ::testing::Test, public WorldFixture {
 protected:
  void SetUp() override {
    writeScenes({{"s", R"({"objects": [{"name": "A"}, {"name": "B"}]})"}});
    make();
    ASSERT_TRUE(world->loadScene(0));
    frames(1);
  }
  GameObject& obj(const char* name) { return *world->findByPath(name); }
  std::vector<std::string> heard;
};

TEST_F(Signals, DeliverInSubscriptionOrderAndEndWithTheirOwner) {
  Signal<void(int)> s;
  std::vector<int> values;
  s.connect(obj("A"), [&](int v) { heard.push_back("a"), values.push_back(v); });
  const Connection free = s.connect([&](int v) { heard.push_back("free"), values.push_back(v); });
  s.connect(obj("B"), [&](int v) { heard.push_back("b"), values.push_back(v); });
  s(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "free", "b"}));
  EXPECT_EQ(values, (std::vector<int>{1, 1, 1}));

  world->destroy(obj("A"));
  frames(1);
  s.disconnect(free);
  heard.clear();
  s(2);
  EXPECT_EQ(heard, std::vector<std::string>{"b"});
  EXPECT_EQ(values.back(), 2);
  EXPECT_EQ(s.size(), 1u);
}

TEST_F(Signals, ChangesDuringAnEmissionFollowTheRules) {
  Signal<void()> s;
  Connection second;
  Connection late;
  s.connect([&] {
    heard.push_back("first");
    // Removed during the emission: not called later in it.
    s.disconnect(second);
    // Added during the emission: first called by the next one.
    if (!late) late = s.connect([&] { heard.push_back("late"); });
  });
  second = s.connect([&] { heard.push_back("second"); });
  s.connect([&] { heard.push_back("third"); });
  s.connect(obj("B"), [&] { heard.push_back("owned"); });
  s();
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "owned"}));
  heard.clear();
  s();
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "owned", "late"}));
}

TEST(SignalVeto, AnyTrueVetoesAndEverySubscriberStillHears) {
  Signal<bool(int)> s;
  EXPECT_FALSE(s(0)) << "nobody subscribed: no veto";
  int calls = 0;
  s.connect([&](int v) { return ++calls, v > 5; });
  s.connect([&](int) { return ++calls, false; });
  EXPECT_FALSE(s(1));
  EXPECT_TRUE(s(9));
  EXPECT_EQ(calls, 4);
}

TEST_F(Signals, ACopiedSignalStartsEmpty) {
  Signal<void()> s;
  s.connect([&] { heard.push_back("x"); });
  Signal<void()> copy(s);
  copy();
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(s.size(), 1u);
}

}  // namespace
}  // namespace sl::test
