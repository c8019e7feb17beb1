#pragma once
/// Presentation state: animators, animations, audio sources, cameras, mesh renderers and
/// lights. Headless they are simply kept; the desktop client renders and plays them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/math.h"

namespace sl {

class TypeRegistry;

/// Plays animation states and takes triggers; remembers what it was asked to do.
class Animator : public Component {
 public:
  float speed = 1;
  std::string state;      ///< the state last played (or the entry state from the scene)
  int rebinds = 0;        ///< times rebind() ran
  uint64_t triggers = 0;  ///< triggers fired since creation
  std::string lastFired;  ///< the last trigger fired, for the console ("lastTrigger")

  /// Fires a trigger. Ignored while disabled, as a stopped animator would.
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  void play(std::string_view stateName);
  void rebind() { ++rebinds; }
  /// Number of times `name` is among the last kHistory triggers.
  int firedRecently(std::string_view name) const;
  /// The last trigger fired, or empty.
  std::string_view lastTrigger() const;
  static constexpr std::size_t kHistory = 16;

  /// Its fields and operations under the names scene files use.
  static void describe(TypeBuilder<Animator>& t);

 private:
  std::array<std::string, kHistory> history_;
  std::size_t head_ = 0;
};

/// A legacy animation clip player.
class Animation : public Component {
 public:
  std::string clip;
  uint32_t plays = 0;
  void play() { ++plays; }

  /// Its fields and operations under the names scene files use.
  static void describe(TypeBuilder<Animation>& t);
};

/// A sound's source. The client mixes a source marked `music` under the music settings and
/// every other one as an effect; a source with a spatialBlend above 0 pans by its bearing from
/// the listener and fades between minDistance (full volume) and maxDistance (silent).
class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool music = false;
  /// 0 plays flat, 1 fully positional.
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  bool playing = false;
  /// Changes with every play(), so a renderer can tell a new play from a running one.
  uint32_t playSerial = 0;
  /// Changes with every playOneShot(); the clip and volume of the last one are kept beside it.
  uint32_t oneShotSerial = 0;
  std::string lastOneShot;
  float oneShotVolume = 1;

  /// Paused by pause(): unPause() goes on from where it was.
  bool paused = false;

  void play();
  void pause() {
    paused = playing || paused;
    playing = false;
  }
  /// Goes on with a paused clip; does nothing unless paused.
  void unPause() {
    if (!paused) return;
    paused = false;
    playing = true;
  }
  void stop() {
    playing = false;
    paused = false;
  }
  /// Plays `clip` once over whatever plays.
  void playOneShot(std::string_view clipName, float vol = 1);
  bool isPlaying() const { return playing; }
  void awake() override;

  /// Its fields and operations under the names scene files use.
  static void describe(TypeBuilder<AudioSource>& t);
};

class Camera : public Component {
 public:
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;
  Color background{0.2f, 0.3f, 0.45f, 1};

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<Camera>& t);
};

/// A primitive shape drawn in one colour: "box", "sphere", "capsule", "cylinder" or "plane".
/// Several on one object make a model of parts, each placed in the object's own space.
class MeshRenderer : public Component {
 public:
  std::string shape = "box";
  Color color{0.8f, 0.8f, 0.8f, 1};
  /// Where the shape sits in the object's space.
  Vec3 center{0, 0, 0};
  /// How the shape is turned in the object's space.
  Quat rotation{};
  /// The shape's size in the object's space, 1 being its own.
  Vec3 size{1, 1, 1};
  /// Glows in its own colour (times its alpha), unlit and added to what lies behind it:
  /// muzzle flashes, explosions. It casts no shadow.
  bool emissive = false;

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<MeshRenderer>& t);
};

class Light : public Component {
 public:
  std::string kind = "directional";  ///< "directional", "point" or "spot"
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;
  Color ambient{0.3f, 0.3f, 0.35f, 1};

  /// Its fields under the names scene files use.
  static void describe(TypeBuilder<Light>& t);
};

/// Registers the presentation and interface components of the engine.
void registerEngineTypes(TypeRegistry& reg);

}  // namespace sl
