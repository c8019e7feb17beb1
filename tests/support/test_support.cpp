/*
 * Gives tests a scratch folder, a world built over scene files written there, and WAV bytes made
 * in memory. Scenes may be written before or after the world is made, because both paths load the
 * build list. Stepping frames needs the world to exist first.
 */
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
    // Returns false when the folder already exists, so a name collision draws another number;
    // other failures throw and end the loop.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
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
    // Names go in unescaped, so they must hold no quotes or backslashes.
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

std::string squareWav(std::uint32_t rate, std::uint32_t samples, std::int16_t amplitude) {
  const std::uint32_t bytes = samples * 2;
  std::string w;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    w.push_back(static_cast<char>(v & 0xff));
    w.push_back(static_cast<char>(v >> 8));
  };
  w += "RIFF";
  // Counts everything after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data header,
  // then samples; 100 samples give 236.
  u32(36 + bytes);
  w += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(bytes);
  // The sign flips every 50 samples, starting at -amplitude, so a rate of 48000 sounds at 480 Hz.
  for (std::uint32_t i = 0; i < samples; ++i)
    u16(static_cast<std::uint16_t>((i / 50) % 2 ? amplitude : -amplitude));
  return w;
}

}  // namespace sl::test
