// requires: sl_game
// Every sound clip the content names exists under content/audio/. The clip-naming fields come
// from the registry (TypeBuilder::clip), the list the client's preload uses too; a string field
// that looks like a sound but is not marked fails here, so a new sound field cannot be skipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/application.h"
#include "engine/object.h"
#include "engine/world.h"
#include "support/test_support.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

/// Fields that look like sounds by name but name something else.
const std::set<std::string> kNotClips = {
    "Animation.clip",  // an animation's name
};

std::unique_ptr<Application> headlessApp(const fs::path& content, const TempDir& data) {
  AppOptions opt;
  opt.content = content;
  opt.prefs = data.path() / "prefs.sqlite3";
  opt.logToStderr = false;
  return std::make_unique<Application>(opt);
}

/// "<object path> <Type>.<field>: <clip>" for every clip named under `root` that has no file.
void missingUnder(const GameObject& root, const fs::path& audio, std::vector<std::string>& out) {
  for (const auto& c : root.components())
    for (const FieldInfo& f : c->type().fields) {
      if (!f.clip || f.isStatic) continue;
      const nlohmann::json v = f.get(c.get());
      if (!v.is_string() || v.get<std::string>().empty()) continue;
      const std::string clip = v.get<std::string>();
      if (!fs::is_regular_file(audio / (clip + ".wav")))
        out.push_back(root.path() + " " + c->type().name + "." + f.name + ": " + clip);
    }
  for (const GameObject* ch : root.children()) missingUnder(*ch, audio, out);
}

/// The missing clips of every scene of the build list and every prefab under `content`.
std::vector<std::string> missingClips(const fs::path& content) {
  TempDir data;
  auto app = headlessApp(content, data);
  World& w = app->world();
  std::vector<std::string> missing;
  const fs::path audio = content / "audio";
  EXPECT_TRUE(w.loadBuildList());
  for (const auto& scene : w.buildList()) {
    EXPECT_TRUE(w.loadScene(scene.name)) << scene.name;
    w.step(1.0 / 60.0);
    for (const auto& o : w.objects())
      if (!o->parent()) missingUnder(*o, audio, missing);
  }
  for (const auto& e : fs::recursive_directory_iterator(content / "prefabs")) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    const std::string rel = fs::relative(e.path(), content).generic_string();
    GameObject* t = w.prefab(rel);
    EXPECT_NE(t, nullptr) << rel;
    if (t) missingUnder(*t, audio, missing);
  }
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  return missing;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += "  " + x + "\n";
  return s;
}

TEST(ContentClips, EverySoundFieldIsMarkedAsAClip) {
  TempDir data;
  auto app = headlessApp(SL_CONTENT_DIR, data);
  static const std::regex soundy("sound|clip|snd|music", std::regex::icase);
  std::vector<std::string> unmarked;
  int marked = 0;
  for (const auto& t : app->registry().types())
    for (const FieldInfo& f : t->fields) {
      marked += f.clip ? 1 : 0;
      if (f.clip || f.kind != FieldKind::String || !std::regex_search(f.name, soundy)) continue;
      if (!kNotClips.count(t->name + "." + f.name)) unmarked.push_back(t->name + "." + f.name);
    }
  EXPECT_EQ(joined(unmarked), "")
      << "declare these with TypeBuilder::clip, or list them in kNotClips if they name no sound";
  EXPECT_GT(marked, 0);
}

TEST(ContentClips, EveryClipTheContentNamesHasAFile) {
  EXPECT_EQ(joined(missingClips(SL_CONTENT_DIR)), "");
}

TEST(ContentClips, AMissingClipIsFound) {
  // A copy of the content where one clip file is gone and one prefab names a clip nobody made:
  // both are reported, with the object and field that name them.
  TempDir content;
  fs::copy(SL_CONTENT_DIR, content.path(), fs::copy_options::recursive);
  fs::remove(content.path() / "audio" / "menu_music.wav");
  const fs::path pistol = content.path() / "prefabs" / "weapons" / "pistol.json";
  std::string text = readFile(pistol);
  const std::string from = R"("fireSound": "pistol_fire")";
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, from.size(), R"("fireSound": "pistol_bang")");
  std::ofstream(pistol) << text;
  const std::string missing = joined(missingClips(content.path()));
  EXPECT_NE(missing.find("AudioSource.clip: menu_music"), std::string::npos) << missing;
  EXPECT_NE(missing.find("HandWeapon.fireSound: pistol_bang"), std::string::npos) << missing;
}

}  // namespace
}  // namespace sl::test
