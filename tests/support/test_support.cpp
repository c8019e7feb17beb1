#include "support/test_support.h"

#include <fstream>
#include <random>

#include "engine/presentation.h"

namespace sl::test {

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("strikeline-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& rel, const std::string& text) const {
  std::filesystem::path p = path_ / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
  return p;
}

WorldFixture::WorldFixture() {
  registerEngineTypes(registry);
}

World& WorldFixture::make() {
  world = std::make_unique<World>(registry, log, content.path());
  world->loadBuildList();
  return *world;
}

void WorldFixture::writeScenes(
    std::initializer_list<std::pair<std::string, std::string>> nameAndJson) {
  std::string build = "{\"scenes\": [";
  bool first = true;
  for (auto& [name, json] : nameAndJson) {
    content.write("scenes/" + name + ".json", json);
    build += std::string(first ? "" : ",") + "{\"name\": \"" + name + "\", \"file\": \"scenes/" +
             name + ".json\"}";
    first = false;
  }
  build += "]}";
  content.write("build.json", build);
  if (world) world->loadBuildList();
}

void WorldFixture::frames(int n, double dt) {
  for (int i = 0; i < n; ++i) world->step(dt);
}

bool WorldFixture::logged(const std::string& text) const {
  for (auto& l : log.lines())
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace sl::test
