#include "desktop/audio_player.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#ifdef SL_HAVE_MIXER
#include <SDL_mixer.h>
#endif
#include <nlohmann/json.hpp>

#include "desktop/scene_renderer.h"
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

float share(int percent) {
  return static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
}

}  // namespace

VoiceMix mixFor(const AudioSource& source, const Vec3& sourcePosition, float volume,
                const Listener* listener, const AudioLevels& levels) {
  VoiceMix m;
  m.music = source.music;
  const bool on = m.music ? levels.musicOn : levels.soundsOn;
  float gain = on ? share(levels.master) * share(m.music ? levels.music : levels.effects) : 0.0f;
  gain *= std::clamp(volume, 0.0f, 1.0f);
  const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
  if (listener && blend > 0) {
    const Vec3 to = sourcePosition - listener->position;
    const float d = to.length();
    const float lo = std::max(source.minDistance, 0.0f);
    const float hi = std::max(source.maxDistance, lo);
    // Full within minDistance, silent beyond maxDistance, a straight fade between.
    float fade = d <= lo ? 1.0f : d >= hi ? 0.0f : 1.0f - (d - lo) / (hi - lo);
    gain *= 1.0f - blend + blend * fade;
    // A source on the listener itself (or straight ahead or behind) stays in the middle.
    if (d > 1e-4f) m.pan = blend * std::clamp(Vec3::dot(to, listener->right) / d, -1.0f, 1.0f);
  }
  m.gain = std::clamp(gain, 0.0f, 1.0f);
  m.volume = static_cast<int>(std::lround(m.gain * 128.0f));
  if (blend > 0) {
    // Constant power across the field: the middle is 3 dB down on each side, no louder in sum.
    const float a = (m.pan + 1.0f) * 0.25f * 3.14159265f;
    m.left = static_cast<uint8_t>(std::lround(std::cos(a) * 255.0f));
    m.right = static_cast<uint8_t>(std::lround(std::sin(a) * 255.0f));
  }
  return m;
}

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
    log_.warn(std::string("desktop: cannot open the audio device (") + Mix_GetError() +
              "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  Mix_AllocateChannels(kChannels);
  open_ = true;
  return true;
#else
  log_.write("desktop: built without SDL_mixer; playing silently");
  return false;
#endif
}

Mix_Chunk* AudioPlayer::chunk(const std::string& clip) {
  if (clip.empty()) return nullptr;
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
#ifdef SL_HAVE_MIXER
  const std::filesystem::path rel(clip);
  bool found = false;
  if (open_ && plainRelative(rel)) {
    // A name with no extension finds the first of the usual formats.
    static constexpr const char* kExtensions[] = {"", ".wav", ".ogg", ".mp3", ".flac"};
    for (const char* ext : kExtensions) {
      std::filesystem::path p = dir_ / rel;
      p += ext;
      std::error_code ec;
      if (!std::filesystem::is_regular_file(p, ec)) continue;
      found = true;
      c = Mix_LoadWAV(p.c_str());
      if (!c) log_.warn("desktop: cannot decode " + p.string() + " (" + Mix_GetError() + ")");
      break;
    }
  }
  // Once per name: the content check should have caught it, so say which one it is.
  if (open_ && !found) log_.warn("desktop: no sound clip \"" + clip + "\" in " + dir_.string());
#endif
  chunks_.emplace(clip, c);
  return c;
}

std::size_t AudioPlayer::missingClips() const {
  return static_cast<std::size_t>(
      std::count_if(chunks_.begin(), chunks_.end(), [](auto& e) { return e.second == nullptr; }));
}

bool AudioPlayer::voiceOf(const AudioSource& source, VoiceMix& out) const {
  const Slot* best = nullptr;
  for (const Slot& s : slots_)
    if (s.chunk && s.source.get() == &source && (!best || s.startedAt >= best->startedAt))
      best = &s;
  if (!best) return false;
  out = best->mix;
  return true;
}

void AudioPlayer::preload(const World& world) {
  if (!open_) return;
  // Every field the registry marks as naming a clip, on every component: the same list the
  // content check goes by. Loading time only; the frame's update reads the sources directly.
  for (auto& o : world.objects())
    for (auto& c : o->components())
      for (const FieldInfo& f : c->type().fields)
        if (f.clip && !f.isStatic && f.kind == FieldKind::String) {
          const nlohmann::json v = f.get(c.get());
          if (v.is_string()) chunk(v.get<std::string>());
        }
}

void AudioPlayer::start(Voice& v, const AudioSource& s, Mix_Chunk* c, float volume, bool loop) {
#ifdef SL_HAVE_MIXER
  if (!c) return;
  int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0) return;  // every channel busy: this sound is dropped
  if (loop || !v.chunk) {
    v.channel = ch;
    v.chunk = c;
  }
  ++started_;
  if (ch >= kChannels) return;
  Slot& slot = slots_[static_cast<std::size_t>(ch)];
  slot.source = Ref<AudioSource>(const_cast<AudioSource*>(&s));
  slot.chunk = c;
  slot.volume = volume;
  slot.startedAt = started_;
  // A new sound on the channel: its panning was dropped with the last one.
  slot.appliedVolume = slot.appliedLeft = slot.appliedRight = -1;
  remix(ch, slot);
#else
  (void)v, (void)s, (void)c, (void)volume, (void)loop;
#endif
}

void AudioPlayer::remix(int channel, Slot& slot) {
#ifdef SL_HAVE_MIXER
  if (const AudioSource* s = slot.source.get())
    slot.mix = mixFor(*s, s->gameObject().position(), slot.volume,
                      hasListener_ ? &listener_ : nullptr, levels_);
  // A source that is gone keeps its last mix until its sound ends.
  if (slot.mix.volume != slot.appliedVolume) {
    Mix_Volume(channel, slot.mix.volume);
    slot.appliedVolume = slot.mix.volume;
  }
  if (slot.mix.left != slot.appliedLeft || slot.mix.right != slot.appliedRight) {
    Mix_SetPanning(channel, slot.mix.left, slot.mix.right);
    slot.appliedLeft = slot.mix.left;
    slot.appliedRight = slot.mix.right;
  }
#else
  (void)channel, (void)slot;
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
  // The listener is the camera the scene is drawn with.
  const Camera* cam = SceneRenderer::pickCamera(world);
  hasListener_ = cam != nullptr;
  if (cam) {
    listener_.position = cam->gameObject().position();
    listener_.right = cam->gameObject().right();
  }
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
        start(shot, s, chunk(s.lastOneShot), s.volume * s.oneShotVolume, false);
        v.oneShotSerial = s.oneShotSerial;
      }
      if (s.playSerial != v.serial) {
        stop(v);
        start(v, s, chunk(s.clip), s.volume, s.loop);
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
#ifdef SL_HAVE_MIXER
  for (int ch = 0; ch < kChannels; ++ch) {
    Slot& slot = slots_[static_cast<std::size_t>(ch)];
    if (!slot.chunk) continue;
    // Ended, or halted and given to a sound this player did not start.
    if (!Mix_Playing(ch) || Mix_GetChunk(ch) != slot.chunk) {
      slot = Slot{};
      continue;
    }
    remix(ch, slot);
  }
#endif
}

}  // namespace sl
