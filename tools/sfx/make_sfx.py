#!/usr/bin/env python3
# Writes every sound clip of the game into content/audio/ as 16-bit mono WAV at 22050 Hz.
# Each clip is synthesised from a few plain parts (noise bursts, swept sines, clicks, filtered
# pulse trains) with a random generator seeded by the clip's name, so the output is the same on
# every machine: commit what it writes.
#
#     python3 tools/sfx/make_sfx.py            # write the clips
#     python3 tools/sfx/make_sfx.py --check    # exit 1 when a committed clip is out of date
#     python3 tools/sfx/make_sfx.py --list     # the clip names, one a line
#
# Python 3 standard library only.

import argparse
import io
import math
import os
import random
import struct
import sys
import wave
import zlib

RATE = 22050
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
AUDIO = os.path.join(ROOT, "content", "audio")
TAU = 2 * math.pi


# ---- building blocks --------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def add(dst, src, at=0.0, gain=1.0, wrap=False):
    """Mixes src into dst from `at` seconds; with wrap, what runs past the end comes in at the
    start (music loops stay seamless)."""
    start = int(at * RATE)
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain


def lowpass(xs, cutoff):
    """One-pole low-pass; `cutoff` in Hz, or a function of the sample index."""
    out = []
    y = 0.0
    fixed = not callable(cutoff)
    a = 1 - math.exp(-TAU * cutoff / RATE) if fixed else 0.0
    for i, x in enumerate(xs):
        if not fixed:
            a = 1 - math.exp(-TAU * cutoff(i) / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(xs, cutoff):
    lp = lowpass(xs, cutoff)
    return [x - y for x, y in zip(xs, lp)]


def bandpass(xs, freq, q):
    """Two-pole resonator (a state-variable filter's band output)."""
    f = 2 * math.sin(math.pi * min(freq, RATE / 6) / RATE)
    damp = 1.0 / q
    low = band = 0.0
    out = []
    for x in xs:
        low += f * band
        high = x - low - damp * band
        band += f * high
        out.append(band)
    return out


def noise(rng, seconds):
    return [rng.uniform(-1, 1) for _ in range(int(seconds * RATE))]


def env_exp(seconds, decay, attack=0.001):
    """Rises over `attack` seconds, then falls by e every `decay` seconds."""
    n = int(seconds * RATE)
    na = max(1, int(attack * RATE))
    return [(i / na) if i < na else math.exp(-(i - na) / (decay * RATE)) for i in range(n)]


def shape(xs, env):
    return [x * e for x, e in zip(xs, env)]


def sweep(seconds, f0, f1, decay, wave_fn=math.sin, curve=0.04):
    """A tone whose pitch glides from f0 towards f1 (time constant `curve`), decaying."""
    out = []
    phase = 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        f = f1 + (f0 - f1) * math.exp(-t / curve)
        phase += TAU * f / RATE
        out.append(wave_fn(phase) * math.exp(-t / decay))
    return out


def tone(seconds, freq, decay, harmonics=((1, 1.0),), attack=0.002):
    out = []
    na = max(1, int(attack * RATE))
    for i in range(int(seconds * RATE)):
        t = i / RATE
        v = sum(a * math.sin(TAU * freq * h * t) for h, a in harmonics)
        e = (i / na) if i < na else math.exp(-(i - na) / (decay * RATE))
        out.append(v * e)
    return out


def click(rng, freq=3000.0, seconds=0.02, gain=1.0):
    """A mechanical click: a very short noise tick and a small metallic ring."""
    tick = shape(noise(rng, 0.004), env_exp(0.004, 0.0012, 0.0002))
    ring = tone(seconds, freq, seconds / 4, ((1, 1.0), (2.7, 0.4)), 0.0002)
    out = silence(seconds)
    add(out, highpass(tick, 1500), 0, 0.9 * gain)
    add(out, ring, 0, 0.5 * gain)
    return out


def saw(phase):
    return (phase / TAU) % 1.0 * 2 - 1


def tri(phase):
    p = (phase / TAU) % 1.0
    return 4 * p - 1 if p < 0.5 else 3 - 4 * p


def normalise(xs, peak):
    m = max((abs(x) for x in xs), default=0.0)
    return [x * peak / m for x in xs] if m > 0 else xs


# ---- effects ----------------------------------------------------------------------------------

# Per weapon: length, crack brightness, body cut-off, thump pitch and decays, tail length.
GUNS = {
    "pistol_fire": dict(length=0.35, crack=5000, body=2200, thump=(180, 70), decay=0.035,
                        thump_decay=0.05, tail=0.09, gain=0.9),
    "rifle_fire": dict(length=0.55, crack=6500, body=1800, thump=(150, 55), decay=0.05,
                       thump_decay=0.07, tail=0.16, gain=1.0),
    "ak_fire": dict(length=0.6, crack=4200, body=1300, thump=(120, 45), decay=0.06,
                    thump_decay=0.09, tail=0.18, gain=1.0),
    "smg_fire": dict(length=0.25, crack=7000, body=2600, thump=(210, 90), decay=0.025,
                     thump_decay=0.035, tail=0.06, gain=0.85),
    "sniper_fire": dict(length=1.3, crack=8000, body=1100, thump=(100, 32), decay=0.07,
                        thump_decay=0.16, tail=0.45, gain=1.0),
    # A soldier's rifle, heard from further off: darker, less crack.
    "enemy_fire": dict(length=0.5, crack=2600, body=900, thump=(130, 50), decay=0.05,
                       thump_decay=0.07, tail=0.2, gain=0.8),
}


def gunshot(rng, p):
    n = p["length"]
    crack = shape(highpass(noise(rng, 0.02), p["crack"] * 0.5), env_exp(0.02, 0.004, 0.0003))
    body = shape(lowpass(noise(rng, n), p["body"]), env_exp(n, p["decay"], 0.0005))
    tail = shape(lowpass(noise(rng, n), p["body"] * 0.4), env_exp(n, p["tail"], 0.01))
    f0, f1 = p["thump"]
    thump = sweep(n, f0, f1, p["thump_decay"], curve=0.03)
    out = silence(n)
    add(out, crack, 0, 0.8)
    add(out, body, 0, 1.0)
    add(out, tail, 0.01, 0.25)
    add(out, thump, 0, 1.1)
    return normalise(out, 0.95 * p["gain"])


def reload(rng, clicks, length):
    """Clicks at set times: magazine out, magazine in, bolt or slide."""
    out = silence(length)
    for at, freq, gain in clicks:
        add(out, click(rng, freq, 0.04, gain), at)
        # The part moving: a short brush of filtered noise before the click.
        brush = shape(bandpass(noise(rng, 0.06), 1800, 2), env_exp(0.06, 0.02, 0.03))
        add(out, brush, max(0.0, at - 0.05), 0.15 * gain)
    return normalise(out, 0.8)


def dry_fire(rng):
    out = silence(0.12)
    add(out, click(rng, 4200, 0.06, 1.0))
    return normalise(out, 0.7)


def weapon_switch(rng):
    out = silence(0.45)
    swish = shape(bandpass(noise(rng, 0.25), 900, 1.5), env_exp(0.25, 0.08, 0.1))
    add(out, swish, 0, 0.5)
    add(out, click(rng, 2600, 0.05), 0.18)
    add(out, click(rng, 3400, 0.05, 0.8), 0.3)
    return normalise(out, 0.7)


def whoosh(rng, seconds, f0, f1, peak_at):
    xs = noise(rng, seconds)
    n = len(xs)
    cut = lambda i: f0 + (f1 - f0) * (i / n)  # noqa: E731
    band = bandpass(lowpass(xs, cut), (f0 + f1) / 2, 1.2)
    def env(t):  # rises to its peak at `peak_at` of the way, then falls to nothing
        if t < peak_at:
            return math.sin(0.5 * math.pi * t / peak_at)
        return math.cos(0.5 * math.pi * (t - peak_at) / (1 - peak_at))
    return shape(band, [env(i / n) for i in range(n)])


def grenade_throw(rng):
    out = silence(0.6)
    add(out, click(rng, 3800, 0.04, 0.8), 0)  # the pin
    add(out, whoosh(rng, 0.45, 500, 1400, 0.4), 0.12, 1.0)
    return normalise(out, 0.7)


def explosion(rng):
    n = 2.2
    xs = noise(rng, n)
    rumble = lowpass(lowpass(xs, lambda i: 200 + 2400 * math.exp(-i / (0.15 * RATE))), 600)
    rumble = shape(rumble, env_exp(n, 0.5, 0.004))
    boom = sweep(n, 90, 28, 0.45, curve=0.12)
    out = silence(n)
    add(out, highpass(shape(noise(rng, 0.05), env_exp(0.05, 0.01, 0.0005)), 1500), 0, 0.6)
    add(out, rumble, 0, 2.5)
    add(out, boom, 0, 0.9)
    # Debris crackle through the first second.
    for _ in range(40):
        at = rng.uniform(0.05, 1.1)
        add(out, shape(highpass(noise(rng, 0.01), 2000), env_exp(0.01, 0.002, 0.0002)), at,
            rng.uniform(0.05, 0.2) * math.exp(-at))
    return normalise(out, 0.98)


def footstep(rng):
    n = 0.18
    thud = shape(lowpass(noise(rng, n), 500), env_exp(n, 0.025, 0.002))
    scuff = shape(bandpass(noise(rng, n), 2500, 1.5), env_exp(n, 0.015, 0.004))
    out = silence(n)
    add(out, thud, 0, 1.0)
    add(out, scuff, 0.005, 0.25)
    add(out, sweep(n, 110, 60, 0.03), 0, 0.4)
    return normalise(out, 0.5)


def hit_flesh(rng):
    n = 0.2
    out = silence(n)
    add(out, shape(lowpass(noise(rng, n), 700), env_exp(n, 0.03, 0.001)), 0, 1.0)
    add(out, sweep(n, 220, 90, 0.04), 0, 0.6)
    add(out, shape(bandpass(noise(rng, n), 1200, 3), env_exp(n, 0.05, 0.01)), 0.01, 0.3)
    return normalise(out, 0.7)


def hit_surface(rng):
    n = 0.35
    out = silence(n)
    add(out, highpass(shape(noise(rng, 0.03), env_exp(0.03, 0.006, 0.0003)), 1200), 0, 1.0)
    add(out, shape(lowpass(noise(rng, 0.15), 1500), env_exp(0.15, 0.02)), 0, 0.5)
    # A little ricochet: a falling ping.
    add(out, sweep(0.3, 3400, 1700, 0.07, curve=0.15), 0.01, 0.25)
    return normalise(out, 0.7)


def headshot(rng):
    n = 0.5
    out = silence(n)
    add(out, hit_flesh(rng), 0, 0.8)
    add(out, tone(0.45, 1760, 0.1, ((1, 1.0), (2.01, 0.35), (3.02, 0.15))), 0.01, 0.6)
    return normalise(out, 0.8)


def grunt(rng, seconds, f0, f1, formants, breath):
    """A voice-like grunt: a pulse train gliding from f0 to f1 through a few resonances."""
    n = int(seconds * RATE)
    src = []
    phase = 0.0
    for i in range(n):
        t = i / n
        f = (f0 + (f1 - f0) * t) * (1 + 0.03 * math.sin(TAU * 6 * i / RATE))
        phase += TAU * f / RATE
        src.append(saw(phase) + breath * rng.uniform(-1, 1))
    out = [0.0] * n
    for freq, q, gain in formants:
        add(out, bandpass(src, freq, q), 0, gain)
    env = [min(1.0, i / (0.03 * RATE)) * (1 - i / n) ** 1.5 for i in range(n)]
    return lowpass(shape(out, env), 3000)


def player_pain(rng):
    return normalise(grunt(rng, 0.35, 150, 115, ((600, 5, 1.0), (1100, 6, 0.6), (2400, 8, 0.2)),
                           0.3), 0.75)


def player_die(rng):
    return normalise(grunt(rng, 0.95, 160, 70, ((650, 5, 1.0), (1050, 6, 0.5), (2300, 8, 0.15)),
                           0.35), 0.8)


def soldier_die(rng):
    return normalise(grunt(rng, 0.75, 120, 60, ((500, 5, 1.0), (950, 6, 0.5), (2100, 8, 0.15)),
                           0.4), 0.8)


def blips(notes, step, length, harmonics=((1, 1.0), (2, 0.25)), decay=0.08, peak=0.6):
    out = silence(length)
    for k, f in enumerate(notes):
        add(out, tone(min(0.25, length - k * step), f, decay, harmonics), k * step)
    return normalise(out, peak)


def note(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


def crate_break(rng):
    n = 0.7
    out = silence(n)
    add(out, sweep(0.2, 160, 80, 0.05), 0, 0.7)  # the knock
    for _ in range(14):
        at = rng.uniform(0, 0.35)
        f = rng.uniform(500, 1500)
        crack = shape(bandpass(noise(rng, 0.08), f, 4), env_exp(0.08, 0.012, 0.0005))
        add(out, crack, at, rng.uniform(0.4, 1.0) * (1 - at))
    add(out, shape(lowpass(noise(rng, n), 900), env_exp(n, 0.12, 0.005)), 0, 0.4)
    return normalise(out, 0.85)


def button_click(rng):
    out = silence(0.06)
    add(out, click(rng, 2000, 0.04, 0.8))
    add(out, tone(0.05, 1200, 0.012), 0, 0.3)
    return normalise(out, 0.6)


def bullet_whoosh(rng):
    """A seamless loop: the air past a bullet in flight, swelling twice a second."""
    n = 1.0
    xs = bandpass(noise(rng, n), 1100, 1.0)
    total = len(xs)
    # Cross-fade the end into the start so the loop has no seam.
    fade = int(0.1 * RATE)
    body = xs[:total - fade]
    for i in range(fade):
        w = i / fade
        body[i] = body[i] * w + xs[total - fade + i] * (1 - w)
    m = len(body)
    env = [0.6 + 0.4 * math.sin(TAU * 2 * i / m) for i in range(m)]
    return normalise(shape(body, env), 0.5)


# ---- music ------------------------------------------------------------------------------------

BPM = 120
BEAT = 60.0 / BPM


def kick():
    return sweep(0.3, 150, 45, 0.09, curve=0.02)


def snare(rng):
    body = shape(bandpass(noise(rng, 0.2), 1800, 0.8), env_exp(0.2, 0.05, 0.001))
    out = silence(0.2)
    add(out, body, 0, 1.0)
    add(out, tone(0.15, 190, 0.04), 0, 0.4)
    return out


def hat(rng, decay=0.018):
    return shape(highpass(noise(rng, 0.06), 6000), env_exp(0.06, decay, 0.0005))


def pluck(freq, seconds, decay, bright):
    """A soft plucked note: a few harmonics whose upper ones die first."""
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        v = (math.sin(TAU * freq * t) + bright * 0.5 * math.sin(TAU * 2 * freq * t) *
             math.exp(-t / (decay * 0.4)) + bright * 0.25 * math.sin(TAU * 3 * freq * t) *
             math.exp(-t / (decay * 0.25)))
        out.append(v * math.exp(-t / decay) * min(1.0, i / 40))
    return out


def pad(freqs, seconds):
    """A held chord of softened triangle waves, slightly detuned, fading in and out."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for f in freqs:
        for det in (0.998, 1.002):
            ph = 0.0
            for i in range(n):
                ph += TAU * f * det / RATE
                out[i] += tri(ph)
    env = [min(1.0, i / (0.15 * RATE), (n - i) / (0.2 * RATE)) for i in range(n)]
    return shape(lowpass(out, 1200), env)


def song(rng, chords, beats_per_chord, drums, arp_pattern, pad_gain, arp_gain, bass_gain,
         drum_gain):
    beats = len(chords) * beats_per_chord
    length = beats * BEAT
    out = [0.0] * int(round(length * RATE))
    k, s, h = kick(), snare(rng), hat(rng)
    for ci, chord in enumerate(chords):
        at = ci * beats_per_chord * BEAT
        freqs = [note(x) for x in chord]
        add(out, pad(freqs, beats_per_chord * BEAT), at, pad_gain, wrap=True)
        # Bass on the root, an octave or two down, every beat.
        for b in range(beats_per_chord):
            add(out, pluck(freqs[0] / 4, BEAT, 0.25, 0.6), at + b * BEAT, bass_gain, wrap=True)
        # Arpeggio in eighths over the chord's notes.
        for e in range(beats_per_chord * 2):
            idx = arp_pattern[e % len(arp_pattern)]
            f = freqs[idx % len(freqs)] * (2 if idx >= len(freqs) else 1)
            add(out, pluck(f, 0.45, 0.18, 1.0), at + e * BEAT / 2, arp_gain, wrap=True)
    # Drums: one string per instrument, one character per sixteenth ('x' hit, '.' rest).
    steps = beats * 4
    for inst, pattern, gain in ((k, drums[0], 1.0), (s, drums[1], 0.6), (h, drums[2], 0.25)):
        for st in range(steps):
            if pattern[st % len(pattern)] == "x":
                add(out, inst, st * BEAT / 4, gain * drum_gain, wrap=True)
    return out


def menu_music(rng):
    # Am F C G, four beats each: calm, a soft four-on-the-floor and sparse hats.
    chords = [(-12, -9, -5), (-16, -12, -9), (-9, -5, -2), (-14, -10, -7)]
    drums = ("x.......x.......", "................", "..x...x...x...x.")
    out = song(rng, chords, 4, drums, (0, 1, 2, 3, 2, 1, 0, 2), 0.10, 0.22, 0.35, 0.5)
    return normalise(out, 0.7)


def mission_music(rng):
    # Em Em C D Em B, four beats each: tense and driving, snare on two and four.
    chords = [(-17, -14, -10), (-17, -14, -10), (-21, -17, -14), (-19, -15, -12),
              (-17, -14, -10), (-22, -18, -15)]
    drums = ("x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.xx")
    out = song(rng, chords, 4, drums, (0, 2, 1, 2, 3, 2, 1, 2), 0.08, 0.18, 0.5, 0.9)
    return normalise(out, 0.7)


# ---- the clips --------------------------------------------------------------------------------

A5, CS6, E6 = note(12), note(16), note(19)

CLIPS = {
    **{name: (lambda p: lambda rng: gunshot(rng, p))(p) for name, p in GUNS.items()},
    "pistol_reload": lambda rng: reload(rng, [(0.1, 2800, 0.8), (0.45, 3200, 1.0),
                                              (0.7, 2400, 1.0)], 0.85),
    "rifle_reload": lambda rng: reload(rng, [(0.15, 2500, 0.8), (0.7, 3000, 1.0),
                                             (1.15, 2200, 1.0), (1.3, 2600, 0.9)], 1.5),
    "smg_reload": lambda rng: reload(rng, [(0.1, 2700, 0.8), (0.55, 3300, 1.0),
                                           (0.95, 2500, 1.0)], 1.15),
    "sniper_reload": lambda rng: reload(rng, [(0.15, 2000, 1.0), (0.4, 2300, 0.9),
                                              (0.9, 3100, 1.0), (1.4, 2100, 1.0),
                                              (1.6, 2400, 1.0)], 1.8),
    "dry_fire": dry_fire,
    "weapon_switch": weapon_switch,
    "grenade_throw": grenade_throw,
    "explosion": explosion,
    "footstep": footstep,
    "hit_flesh": hit_flesh,
    "hit_surface": hit_surface,
    "headshot": headshot,
    "player_pain": player_pain,
    "player_die": player_die,
    "soldier_die": soldier_die,
    # Pickups: rising blips; "full" is a low falling pair (nothing taken).
    "health_pickup": lambda rng: blips([A5, CS6, E6], 0.07, 0.4),
    "pickup_ammo": lambda rng: blips([note(7), note(14)], 0.06, 0.3),
    "pickup_weapon": lambda rng: blips([note(2), note(9), note(14), note(21)], 0.05, 0.45,
                                       ((1, 1.0), (3, 0.2))),
    "health_full": lambda rng: blips([note(-5), note(-8)], 0.1, 0.35, ((1, 1.0), (3, 0.3)),
                                     0.06, 0.5),
    "pickup_full": lambda rng: blips([note(-3), note(-6)], 0.1, 0.35, ((1, 1.0), (3, 0.3)),
                                     0.06, 0.5),
    "crate_break": crate_break,
    "button_click": button_click,
    "bullet_whoosh": bullet_whoosh,
    "menu_music": menu_music,
    "mission_music": mission_music,
}


def wav_bytes(samples):
    frames = struct.pack("<%dh" % len(samples),
                         *(int(round(max(-1.0, min(1.0, x)) * 32767)) for x in samples))
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    return buf.getvalue()


def render(name):
    # crc32, not hash(): the same seed in every run and on every machine.
    return wav_bytes(CLIPS[name](random.Random(zlib.crc32(name.encode()))))


def main():
    ap = argparse.ArgumentParser(description="Writes the game's sound clips.")
    ap.add_argument("--check", action="store_true",
                    help="exit 1 when a clip is out of date, missing or not the tool's")
    ap.add_argument("--list", action="store_true", help="print the clip names and stop")
    args = ap.parse_args()
    if args.list:
        print("\n".join(sorted(CLIPS)))
        return 0
    os.makedirs(AUDIO, exist_ok=True)
    stale = False
    for name in sorted(CLIPS):
        path = os.path.join(AUDIO, name + ".wav")
        data = render(name)
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old == data:
            continue
        if args.check:
            print("out of date: " + os.path.relpath(path, ROOT))
            stale = True
        else:
            with open(path, "wb") as f:
                f.write(data)
            print("wrote " + os.path.relpath(path, ROOT))
    # A clip the tool does not write would escape the check.
    for f in sorted(os.listdir(AUDIO)):
        if not (f.endswith(".wav") and f[:-4] in CLIPS):
            print("not written by this tool: " + os.path.relpath(os.path.join(AUDIO, f), ROOT))
            stale = True
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
