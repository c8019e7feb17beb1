#pragma once
/// Plays the world's audio sources through SDL_mixer. Clip names are files under the content's
/// audio folder; a clip that is not there plays as silence. Without an audio device everything
/// is silent after one log line.
///
/// Every sound is music or an effect by its source's `music` flag: the player's music and sound
/// switches and volumes act on the one or the other, under the master volume. A source with a
/// spatialBlend above 0 pans by its bearing from the listener (the camera the scene is drawn
/// with) and fades out between its minDistance and maxDistance; every playing channel is mixed
/// again each frame, so moving sources and a turning listener are followed.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/presentation.h"

struct Mix_Chunk;

namespace sl {

class Log;
class World;

/// The player's own levels: percentages and the two switches.
struct AudioLevels {
  int master = 80;
  int music = 100;
  int effects = 100;
  bool musicOn = true;
  bool soundsOn = true;
};

/// How one playing sound is mixed.
struct VoiceMix {
  /// 0 to 1: levels, the source's volume and the distance fade together.
  float gain = 0;
  /// -1 full left to 1 full right.
  float pan = 0;
  /// The channel volume and the left and right levels handed to SDL_mixer.
  int volume = 0;
  uint8_t left = 255, right = 255;
  bool music = false;
};

/// Where a listener is and which way is its right.
struct Listener {
  Vec3 position;
  Vec3 right{1, 0, 0};
};

/// The mix of a sound of `source` for `listener` (none: flat) under `levels`; `volume` is the
/// sound's own (the source's, times a one-shot's).
VoiceMix mixFor(const AudioSource& source, const Vec3& sourcePosition, float volume,
                const Listener* listener, const AudioLevels& levels);

class AudioPlayer {
 public:
  /// Channels mixed at once; a sound asked for while all are busy is dropped.
  static constexpr int kChannels = 32;

  AudioPlayer(Log& log, std::filesystem::path audioDir);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  /// Opens the audio device; false (and one log line) when there is none.
  bool open();
  bool available() const { return open_; }
  /// Levels take effect on every playing sound at the next update.
  void setLevels(const AudioLevels& levels) { levels_ = levels; }
  const AudioLevels& levels() const { return levels_; }
  /// Loads every clip the world's components name (through the registry's clip fields) now, so
  /// first plays do not stall.
  void preload(const World& world);
  /// Starts, stops and restarts sounds to match the sources' play requests since the last call,
  /// then mixes every playing channel for where its source and the listener are now.
  void update(const World& world);
  /// Clips started since the device opened (for tests).
  uint64_t started() const { return started_; }
  /// Clips asked for that have no file.
  std::size_t missingClips() const;
  /// The mix of the latest sound of `source` still playing; false when none plays.
  bool voiceOf(const AudioSource& source, VoiceMix& out) const;

 private:
  struct Voice {
    Ref<AudioSource> source;
    uint32_t serial = 0;
    uint32_t oneShotSerial = 0;
    bool playing = false;
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
    uint64_t seen = 0;
  };
  /// What plays on one channel, and what was last handed to SDL_mixer for it.
  struct Slot {
    Ref<AudioSource> source;
    Mix_Chunk* chunk = nullptr;
    float volume = 1;
    uint64_t startedAt = 0;
    VoiceMix mix;
    int appliedVolume = -1;
    int appliedLeft = -1, appliedRight = -1;
  };
  Mix_Chunk* chunk(const std::string& clip);
  void start(Voice& v, const AudioSource& s, Mix_Chunk* c, float volume, bool loop);
  /// Pauses a voice's channel, or resumes it where it was.
  void pause(Voice& v, bool on);
  void stop(Voice& v);
  /// Mixes one channel again and hands what changed to SDL_mixer.
  void remix(int channel, Slot& slot);

  Log& log_;
  std::filesystem::path dir_;
  bool open_ = false;
  AudioLevels levels_;
  bool hasListener_ = false;
  Listener listener_;
  uint64_t frame_ = 0;
  uint64_t started_ = 0;
  const TypeInfo* sourceType_ = nullptr;
  std::unordered_map<const AudioSource*, Voice> voices_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  ///< null: no such file
  std::array<Slot, kChannels> slots_{};
};

}  // namespace sl
