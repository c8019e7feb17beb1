// requires: sl_desktop
// The client's mixer under SDL's dummy audio driver: levels and switches reach every playing
// sound, music and effects apart, and positional sources pan by their bearing from the camera
// and fade with distance. Checked on the per-channel values the player hands to SDL_mixer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/application.h"
#include "desktop/audio_player.h"
#include "desktop/desktop_client.h"
#include "engine/object.h"
#include "engine/world.h"
#include "store/pref_store.h"
#include "support/desktop_frames.h"
#include "support/test_support.h"

// Mesa and the D-Bus library keep allocations to process exit on purpose (the client tests).
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace sl::test {
namespace {

// A listener at the origin facing +z (its right is +x), music, a flat effect, and positional
// loops around it. Every source loops so that it is still playing when the test looks.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ear", "components": [{"type": "Camera"}]},
  {"name": "Music", "components": [
    {"type": "AudioSource", "clip": "tone", "loop": true, "playOnAwake": true, "music": true}]},
  {"name": "Effect", "components": [
    {"type": "AudioSource", "clip": "tone", "loop": true, "playOnAwake": true}]},
  {"name": "Right", "position": [10, 0, 0], "components": [
    {"type": "AudioSource", "clip": "tone", "loop": true, "playOnAwake": true,
     "spatialBlend": 1, "minDistance": 2, "maxDistance": 60}]},
  {"name": "Left", "position": [-10, 0, 0], "components": [
    {"type": "AudioSource", "clip": "tone", "loop": true, "playOnAwake": true,
     "spatialBlend": 1, "minDistance": 2, "maxDistance": 60}]},
  {"name": "Near", "position": [0, 0, 5], "components": [
    {"type": "AudioSource", "clip": "tone", "loop": true, "playOnAwake": true,
     "spatialBlend": 1, "minDistance": 2, "maxDistance": 60}]},
  {"name": "Far", "position": [0, 0, 40], "components": [
    {"type": "AudioSource", "clip": "tone", "loop": true, "playOnAwake": true,
     "spatialBlend": 1, "minDistance": 2, "maxDistance": 60}]},
  {"name": "Beyond", "position": [0, 0, 80], "components": [
    {"type": "AudioSource", "clip": "tone", "loop": true, "playOnAwake": true,
     "spatialBlend": 1, "minDistance": 2, "maxDistance": 60}]}
]})";

class DesktopAudio : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

  void SetUp() override {
    content.write("audio/tone.wav", squareWav(22050, 22050, 6000));
    content.write("scenes/test.json", kScene);
    content.write("build.json", R"({"scenes": [{"name": "test", "file": "scenes/test.json"}]})");
    AppOptions ao;
    ao.content = content.path();
    ao.prefs = content.path() / "prefs.sqlite3";
    ao.logToStderr = false;
    app = std::make_unique<Application>(ao);
    ASSERT_TRUE(app->world().loadBuildList());
    ASSERT_TRUE(app->world().loadScene("test"));
    app->world().step(1.0 / 60.0);
    player = std::make_unique<AudioPlayer>(app->log(), content.path() / "audio");
    if (!player->open()) GTEST_SKIP() << "no audio driver at all, not even SDL's dummy";
    player->preload(app->world());
    player->update(app->world());
  }
  void TearDown() override {
    player.reset();
    app.reset();
  }

  /// The mix of the sound that `name`'s source plays now.
  VoiceMix mixOf(const std::string& name) {
    VoiceMix m;
    GameObject* o = app->world().find(name);
    EXPECT_NE(o, nullptr) << name;
    if (o) {
      EXPECT_TRUE(player->voiceOf(*o->getComponent<AudioSource>(), m)) << name;
    }
    return m;
  }

  TempDir content;
  std::unique_ptr<Application> app;
  std::unique_ptr<AudioPlayer> player;
};

TEST_F(DesktopAudio, LevelsAndSwitchesActOnMusicAndEffectsApart) {
  struct Case {
    const char* what;
    AudioLevels levels;
    float music, effect;  // expected gains of the flat music and effect loops
  };
  const Case cases[] = {
      {"defaults", {80, 100, 100, true, true}, 0.8f, 0.8f},
      {"master at 0 silences everything", {0, 100, 100, true, true}, 0, 0},
      {"music off stops the music only", {100, 100, 100, false, true}, 0, 1},
      {"sounds off stops the effects only", {100, 100, 100, true, false}, 1, 0},
      {"music and effects volumes scale their own sounds", {100, 50, 25, true, true}, 0.5f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player->setLevels(c.levels);
    player->update(app->world());
    const VoiceMix music = mixOf("Music"), effect = mixOf("Effect");
    EXPECT_TRUE(music.music);
    EXPECT_FALSE(effect.music);
    EXPECT_NEAR(music.gain, c.music, 1e-3);
    EXPECT_NEAR(effect.gain, c.effect, 1e-3);
    EXPECT_EQ(music.volume, static_cast<int>(c.music * 128 + 0.5f));
    // Positional effects follow the effects' switch and the master volume as well.
    if (c.effect == 0) {
      EXPECT_EQ(mixOf("Near").volume, 0);
    }
  }
  // A sound started while its switch is off starts silent.
  player->setLevels({100, 100, 100, false, true});
  app->world().find("Music")->getComponent<AudioSource>()->play();
  player->update(app->world());
  EXPECT_EQ(mixOf("Music").volume, 0);
}

TEST_F(DesktopAudio, PositionalSourcesPanByBearingAndFadeWithDistance) {
  const VoiceMix right = mixOf("Right"), left = mixOf("Left"), ahead = mixOf("Near");
  EXPECT_GT(right.pan, 0.9f);
  EXPECT_GT(right.right, right.left);
  EXPECT_LT(left.pan, -0.9f);
  EXPECT_GT(left.left, left.right);
  EXPECT_NEAR(ahead.pan, 0, 1e-4);
  EXPECT_EQ(ahead.left, ahead.right);
  // Louder near than far; nothing beyond maxDistance; a flat effect has no panning at all.
  const VoiceMix far = mixOf("Far"), beyond = mixOf("Beyond"), flat = mixOf("Effect");
  EXPECT_GT(ahead.gain, far.gain);
  EXPECT_GT(far.gain, 0);
  EXPECT_EQ(beyond.gain, 0);
  EXPECT_EQ(flat.left, 255);
  EXPECT_EQ(flat.right, 255);

  // Every frame mixes again: the listener turning round swaps the sides, and a source coming
  // closer gets louder.
  app->world().find("Ear")->setRotation(Quat::euler(0, 180, 0));
  app->world().find("Far")->setPosition({0, 0, 10});
  player->update(app->world());
  EXPECT_LT(mixOf("Right").pan, -0.9f);
  EXPECT_GT(mixOf("Left").pan, 0.9f);
  EXPECT_GT(mixOf("Far").gain, far.gain);
}

TEST_F(DesktopFrames, TheShippedScenesFindEveryClipAtLoadAndPlayTheirMusicAsMusic) {
  // Scene, and the path of its music source (the arena has none).
  const std::pair<const char*, const char*> scenes[] = {
      {"main_menu", "Sound/Music"}, {"episode1", "MissionMusic"}, {"arena", nullptr}};
  for (const auto& [scene, musicPath] : scenes) {
    SCOPED_TRACE(scene);
    TearDown();  // the client goes before the application it plays
    ASSERT_TRUE(startShipped(scene)) << "no scene " << scene << " in " SL_CONTENT_DIR "/build.json";
    if (!client->audio().available()) GTEST_SKIP() << "no audio driver, not even SDL's dummy";
    frames(2);
    EXPECT_EQ(client->audio().missingClips(), 0u);
    if (!musicPath) continue;
    GameObject* music = app->world().find(musicPath);
    ASSERT_NE(music, nullptr);
    VoiceMix m;
    ASSERT_TRUE(client->audio().voiceOf(*music->getComponent<AudioSource>(), m));
    EXPECT_TRUE(m.music);
    EXPECT_GT(m.gain, 0);
  }
}

TEST(DesktopAudioSettings, TheSavedAudioSettingsReachThePlayer) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  TempDir content;
  content.write("scenes/test.json", R"({"objects": []})");
  content.write("build.json", R"({"scenes": [{"name": "test", "file": "scenes/test.json"}]})");
  AppOptions ao;
  ao.content = content.path();
  ao.prefs = content.path() / "prefs.sqlite3";
  ao.headless = false;
  ao.logToStderr = false;
  Application app(ao);
  app.prefs().set("desktop_master_volume", 40);
  app.prefs().set("desktop_music_volume", 30);
  app.prefs().set("desktop_effects_volume", 250);  // out of range: clamped
  app.prefs().set("desktop_music_on", 0);
  app.prefs().set("desktop_sounds_on", 1);
  ClientOptions co;
  co.width = 320;
  co.height = 180;
  co.fullscreen = false;
  co.gles = testGles();
  DesktopClient client(app, co);
  std::string error;
  ASSERT_TRUE(client.open(error)) << error;
  const AudioLevels& l = client.audio().levels();
  EXPECT_EQ(l.master, 40);
  EXPECT_EQ(l.music, 30);
  EXPECT_EQ(l.effects, 100);
  EXPECT_FALSE(l.musicOn);
  EXPECT_TRUE(l.soundsOn);
}

}  // namespace
}  // namespace sl::test
