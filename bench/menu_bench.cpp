// requires: sl_game
// Menu frames through the real application: the menu on episode 1's mission list, one engine
// frame with the menu controller's refresh (the store reads, both coin labels, the pages, the
// episode-2 control, the lock icons, gating and arrows). The generated menu has the shipped
// menu's composition so that its figure stays comparable from run to run: 10 pages, mission lists
// of 20, 20 and 10 missions with lock lists of 19, 19 and 9 buttons and one arrow per mission,
// the episode-2 and coin-video controls (49 buttons), 2 coin labels and 4 lock icons. The second
// benchmark runs the shipped main_menu scene. Both report time and heap allocations per
// steady-state frame.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/application.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "menu/menu_manger.h"
#include "progress/saved_keys.h"
#include "progress/shared_statics.h"
#include "support/alloc_counter.h"

namespace sl {
namespace {

using json = nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPages = 10;
constexpr int kMissions[3] = {20, 20, 10};
constexpr int kListPage[3] = {6, 7, 8};

json node(const std::string& name, json components = json::array(), json children = json::array()) {
  json o = {{"name", name}, {"components", components}};
  if (!children.empty()) o["children"] = children;
  return o;
}

json control(const std::string& name) {
  return node(
      name,
      {{{"type", "RectLayout"}, {"size", {120, 60}}}, {{"type", "Image"}}, {{"type", "Button"}}});
}

std::string referenceMenuScene() {
  json pages = json::array(), menu = json::array();
  json locks[3], arrows[3];
  for (int e = 0; e < 3; ++e) locks[e] = arrows[e] = json::array();
  for (int p = 0; p < kPages; ++p) {
    const std::string page = "Page" + std::to_string(p);
    json children = json::array();
    for (int e = 0; e < 3; ++e) {
      if (kListPage[e] != p) continue;
      for (int m = 0; m < kMissions[e]; ++m) {
        const std::string a = "Arrow" + std::to_string(m);
        children.push_back(node(a, {{{"type", "RectLayout"}}, {{"type", "Image"}}}));
        arrows[e].push_back("Canvas/" + page + "/" + a);
        if (m == 0) continue;  // mission 0 is always pressable: not in the lock list
        const std::string b = "Mission" + std::to_string(m);
        children.push_back(control(b));
        locks[e].push_back("Canvas/" + page + "/" + b);
      }
    }
    pages.push_back(node(page, {{{"type", "RectLayout"}, {"stretch", true}}}, children));
    menu.push_back("Canvas/" + page);
  }
  auto label = [](const char* name) {
    return node(name, {{{"type", "RectLayout"}, {"size", {200, 40}}}, {{"type", "Text"}}});
  };
  json canvas = pages;
  canvas.push_back(label("CashCountTop"));
  canvas.push_back(label("guncoins"));
  canvas.push_back(control("Episode_2"));
  canvas.push_back(control("CoinVideo"));
  json gunLocks = json::array();
  for (int n = 1; n <= 4; ++n) {
    canvas.push_back(node("Lock" + std::to_string(n), {{{"type", "Image"}}}));
    gunLocks.push_back("Canvas/Lock" + std::to_string(n));
  }
  json manager = {{"type", "menu_manger"},
                  {"Menu", menu},
                  {"CashCountTop", "Canvas/CashCountTop"},
                  {"guncoins", "Canvas/guncoins"},
                  {"Episode_2", "Canvas/Episode_2"},
                  {"rewardCoinsBtn", "Canvas/CoinVideo"},
                  {"gunslocks", gunLocks},
                  {"LockButton", locks[0]},
                  {"LockButton2", locks[1]},
                  {"LockButton3", locks[2]},
                  {"Arrow_btn", arrows[0]},
                  {"Arrow_btn_2", arrows[1]},
                  {"Arrow_btn_3", arrows[2]}};
  json objects = {node("Main Camera", {{{"type", "Camera"}}}),
                  node("Canvas", {{{"type", "Canvas"}}}, canvas),
                  node("MenuManager", json::array({manager}))};
  return json{{"name", "reference_menu"}, {"objects", objects}}.dump();
}

/// The application with a store of its own in a folder of its own, holding progress part-way
/// through each episode so that gating opens some buttons and leaves others closed.
struct MenuApp {
  explicit MenuApp(const char* tag) {
    folder = std::filesystem::temp_directory_path() /
             (std::string("strikeline_menu_bench_") + tag + "_" +
              std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(folder);
    AppOptions opt;
    opt.prefs = folder / "prefs.sqlite3";
    opt.logToStderr = false;
    app = std::make_unique<Application>(opt);
    PrefStore* s = &app->prefs();
    progress::set(s, keys::Dollars, 12345);
    progress::set(s, keys::Episode2, 2);
    progress::set(s, keys::Gun_UnLock_two, 1);
    progress::set(s, keys::level_clear, 7);
    progress::set(s, keys::level_load, 7);
    progress::set(s, keys::level_clear_2, 3);
    progress::set(s, keys::level_load_ep_2, 3);
    // Coming back from a mission of episode 1: the menu opens its mission list.
    MissionStatics::lvlselection1 = true;
  }
  ~MenuApp() {
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  World& world() { return app->world(); }
  void addScene(const std::string& name, const std::string& text) {
    const auto path = folder / "scene.json";
    std::ofstream(path) << text;
    std::vector<SceneEntry> list = world().buildList();
    list.push_back({name, path.string()});
    world().setBuildList(std::move(list));
  }
  std::string lastLogLine() const {
    return app->log().lines().empty() ? std::string("(no log line)") : app->log().lines().back();
  }

  std::filesystem::path folder;
  std::unique_ptr<Application> app;
};

void runFrames(benchmark::State& state, World& w) {
  std::size_t allocs = 0;
  long long frames = 0;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const std::size_t before = bench::allocationCount();
    w.step(kFrame);
    allocs += bench::allocationCount() - before;
    ++frames;
  }
  const std::chrono::duration<double, std::micro> spent =
      std::chrono::steady_clock::now() - started;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  state.counters["us_per_frame"] = spent.count() / static_cast<double>(frames);
}

/// Loads `scene`, checks the controller shows episode 1's list, warms up and measures.
void measureMenu(benchmark::State& state, MenuApp& m, const char* scene) {
  World& w = m.world();
  if (!w.loadScene(scene)) {
    state.SkipWithError((std::string(scene) + " did not load: " + m.lastLogLine()).c_str());
    return;
  }
  w.step(kFrame);
  auto* menu = w.findObjectOfType<menu_manger>();
  if (!menu) {
    state.SkipWithError((std::string(scene) +
                         " has no menu_manger yet: the menu scene is still a placeholder, "
                         "nothing to measure")
                            .c_str());
    return;
  }
  for (int i = 0; i < 120; ++i) w.step(kFrame);
  if (menu_manger::menu_number != 6) {
    state.SkipWithError("the menu did not open episode 1's mission list");
    return;
  }

  runFrames(state, w);

  int pagesShown = 0;
  for (const Ref<GameObject>& p : menu->Menu)
    if (const GameObject* g = p.get(); g && g->activeSelf()) ++pagesShown;
  int open = 0, buttons = 0;
  for (const auto* list : {&menu->LockButton, &menu->LockButton2, &menu->LockButton3})
    for (const Ref<Button>& b : *list) {
      ++buttons;
      if (const Button* x = b.get(); x && x->interactable) ++open;
    }
  state.counters["pages"] = static_cast<double>(menu->Menu.size());
  state.counters["pages_shown"] = pagesShown;
  state.counters["lock_buttons"] = buttons;
  state.counters["lock_buttons_open"] = open;
  const Text* top = menu->CashCountTop.get();
  if (!top || top->text != "12345") state.SkipWithError("the coin label does not show 12345");
}

void BM_ReferenceMenuFrame(benchmark::State& state) {
  MenuApp m("reference");
  m.addScene("reference_menu", referenceMenuScene());
  measureMenu(state, m, "reference_menu");
}

void BM_ShippedMenuFrame(benchmark::State& state) {
  MenuApp m("shipped");
  measureMenu(state, m, "main_menu");
}

BENCHMARK(BM_ReferenceMenuFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShippedMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sl
