#pragma once
/// Plays the world's audio sources through SDL_mixer. Clip names are files under the content's
/// audio folder; a clip that is not there plays as silence. Without an audio device everything
/// is silent after one log line.

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/handle.h"
#include "engine/presentation.h"

struct Mix_Chunk;

namespace sl {

class Log;
class World;

class AudioPlayer {
 public:
  AudioPlayer(Log& log, std::filesystem::path audioDir);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  /// Opens the audio device; false (and one log line) when there is none.
  bool open();
  bool available() const { return open_; }
  /// 0 to 100.
  void setMasterVolume(int percent);
  /// Loads the clips of every audio source in the world now, so first plays do not stall.
  void preload(const World& world);
  /// Starts, stops and restarts sounds to match the sources' play requests since the last call.
  void update(const World& world);
  /// Clips started since the device opened (for tests).
  uint64_t started() const { return started_; }
  /// Clips asked for that have no file.
  std::size_t missingClips() const;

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
  Mix_Chunk* chunk(const std::string& clip);
  void start(Voice& v, Mix_Chunk* c, float volume, bool loop);
  /// Pauses a voice's channel, or resumes it where it was.
  void pause(Voice& v, bool on);
  void stop(Voice& v);

  Log& log_;
  std::filesystem::path dir_;
  bool open_ = false;
  float master_ = 0.8f;
  uint64_t frame_ = 0;
  uint64_t started_ = 0;
  const TypeInfo* sourceType_ = nullptr;
  std::unordered_map<const AudioSource*, Voice> voices_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  ///< null: no such file
};

}  // namespace sl
