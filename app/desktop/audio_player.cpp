#include "desktop/audio_player.h"

#include <algorithm>

#include <SDL.h>
#ifdef SL_HAVE_MIXER
#include <SDL_mixer.h>
#endif

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace sl {

namespace {

// A clip name from content may only name a file inside the audio folder.
bool plainRelative(const std::filesystem::path& p) {
  if (p.empty() || p.is_absolute()) return false;
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace

AudioPlayer::AudioPlayer(Log& log, std::filesystem::path audioDir)
    : log_(log), dir_(std::move(audioDir)) {}

AudioPlayer::~AudioPlayer() {
#ifdef SL_HAVE_MIXER
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
#endif
}

bool AudioPlayer::open() {
#ifdef SL_HAVE_MIXER
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.write(std::string("desktop: no audio device (") + SDL_GetError() + "); playing silently");
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log_.write(std::string("desktop: cannot open the audio device (") + Mix_GetError() +
               "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  Mix_AllocateChannels(32);
  open_ = true;
  return true;
#else
  log_.write("desktop: built without SDL_mixer; playing silently");
  return false;
#endif
}

void AudioPlayer::setMasterVolume(int percent) {
  master_ = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
}

Mix_Chunk* AudioPlayer::chunk(const std::string& clip) {
  if (clip.empty()) return nullptr;
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
#ifdef SL_HAVE_MIXER
  const std::filesystem::path rel(clip);
  if (open_ && plainRelative(rel)) {
    // A name with no extension finds the first of the usual formats.
    static constexpr const char* kExtensions[] = {"", ".wav", ".ogg", ".mp3", ".flac"};
    for (const char* ext : kExtensions) {
      std::filesystem::path p = dir_ / rel;
      p += ext;
      std::error_code ec;
      if (!std::filesystem::is_regular_file(p, ec)) continue;
      c = Mix_LoadWAV(p.c_str());
      if (!c) log_.write("desktop: cannot decode " + p.string() + " (" + Mix_GetError() + ")");
      break;
    }
  }
#endif
  chunks_.emplace(clip, c);
  return c;
}

std::size_t AudioPlayer::missingClips() const {
  return static_cast<std::size_t>(
      std::count_if(chunks_.begin(), chunks_.end(), [](auto& e) { return e.second == nullptr; }));
}

void AudioPlayer::preload(const World& world) {
  if (!open_) return;
  if (!sourceType_) sourceType_ = world.registry().find("AudioSource");
  for (auto& o : world.objects())
    for (auto& c : o->components())
      if (&c->type() == sourceType_) chunk(static_cast<const AudioSource&>(*c).clip);
}

void AudioPlayer::start(Voice& v, Mix_Chunk* c, float volume, bool loop) {
#ifdef SL_HAVE_MIXER
  if (!c) return;
  int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0) return;  // every channel busy: this sound is dropped
  Mix_Volume(ch, static_cast<int>(std::clamp(volume * master_, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  if (loop || !v.chunk) {
    v.channel = ch;
    v.chunk = c;
  }
  ++started_;
#else
  (void)v, (void)c, (void)volume, (void)loop;
#endif
}

void AudioPlayer::stop(Voice& v) {
#ifdef SL_HAVE_MIXER
  // The channel may have finished and been given to another sound since.
  if (v.channel >= 0 && Mix_Playing(v.channel) && Mix_GetChunk(v.channel) == v.chunk)
    Mix_HaltChannel(v.channel);
#endif
  v.channel = -1;
  v.chunk = nullptr;
}

void AudioPlayer::pause(Voice& v, bool on) {
#ifdef SL_HAVE_MIXER
  // Only the voice's own clip: the channel may have been given to another sound since.
  if (v.channel >= 0 && Mix_GetChunk(v.channel) == v.chunk) {
    if (on)
      Mix_Pause(v.channel);
    else
      Mix_Resume(v.channel);
  }
#else
  (void)v, (void)on;
#endif
}

void AudioPlayer::update(const World& world) {
  if (!open_) return;
  if (!sourceType_) sourceType_ = world.registry().find("AudioSource");
  ++frame_;
  for (auto& o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    for (auto& comp : o->components()) {
      if (&comp->type() != sourceType_ || !comp->enabled()) continue;
      const auto& s = static_cast<const AudioSource&>(*comp);
      Voice& v = voices_[&s];
      if (v.source.get() != &s) v = Voice{Ref<AudioSource>(const_cast<AudioSource*>(&s))};
      v.seen = frame_;
      if (s.oneShotSerial != v.oneShotSerial) {
        // A one-shot plays over whatever the source plays and is not tracked as its voice.
        Voice shot;
        start(shot, chunk(s.lastOneShot), s.volume * s.oneShotVolume, false);
        v.oneShotSerial = s.oneShotSerial;
      }
      if (s.playSerial != v.serial) {
        stop(v);
        start(v, chunk(s.clip), s.volume, s.loop);
        v.serial = s.playSerial;
      } else if (v.playing && !s.playing) {
        if (s.paused)
          pause(v, true);
        else
          stop(v);
      } else if (!v.playing && s.playing) {
        pause(v, false);
      }
      v.playing = s.playing;
    }
  }
  // Sources that were destroyed or went inactive fall silent.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->second.seen == frame_) {
      ++it;
      continue;
    }
    stop(it->second);
    it->second.playing = false;
    if (!it->second.source)
      it = voices_.erase(it);
    else
      ++it;
  }
}

}  // namespace sl
