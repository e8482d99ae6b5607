#!/usr/bin/env python3
"""Builds every sound Lumora ships: the effects, the looping background track,
the arpeggio notes, and the two sound catalogues the game loads.

    python3 tools/gen_sounds.py

Writes resources/Sounds/*.ogg, resources/Singletons/SoundManager.json,
resources/Singletons/ArpeggioPlayer.json and the loudness reference that the
tests hold the shipped files to (tests/audio/fixtures/SoundReference.json).
Every noise source has a fixed seed and every stream a fixed serial number, so
a rerun reproduces the same bytes; commit the output, the game never runs this
script.

The sounds ship as Ogg Vorbis at quality 3 (a tenth of the WAV size). Encoding
goes through Debian's oggenc (package vorbis-tools): a Vorbis encoder is far
beyond a short script. Each file is decoded again with oggdec and refused
unless it keeps the exact length and stays within 1 dB of the signal's
loudness.

Why a hand-written synth instead of sox/csound/fluidsynth: the sounds are a
handful of envelopes and sweeps, and the music has to line up sample-exactly
with the chord table the arpeggio reads, which is easiest when one script owns
both. Only the Python standard library is used so it runs on any dev machine.
"""

import json
import math
import random
import shutil
import struct
import subprocess
import tempfile
import wave
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOUNDS_DIR = ROOT / "resources" / "Sounds"
SINGLETONS_DIR = ROOT / "resources" / "Singletons"
REFERENCE_FILE = ROOT / "tests" / "audio" / "fixtures" / "SoundReference.json"
OGG_QUALITY = 3
MAX_LOUDNESS_DRIFT_DB = 1.0

FX_RATE = 44100
MUSIC_RATE = 22050  # the track is soft; half rate halves what the encoder has to carry
PEAK = 10 ** (-3 / 20)  # every file is normalised to -3 dBFS
TWO_PI = 2 * math.pi

# ---------------------------------------------------------------------------
# Pitch

NOTE_NAMES = ["C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "As", "B"]


def midi(name):
    """'A4' -> 69, 'Gs5' -> 80 (s = sharp; '#' is awkward in resource paths)."""
    pitch, octave = name[:-1], int(name[-1])
    return NOTE_NAMES.index(pitch) + 12 * (octave + 1)


def hz(name_or_midi):
    m = midi(name_or_midi) if isinstance(name_or_midi, str) else name_or_midi
    return 440.0 * 2 ** ((m - 69) / 12)  # equal temperament, A4 = 440 Hz


# ---------------------------------------------------------------------------
# Harmony. The loop is 8 chords of 2 bars at 96 BPM = 5 s each, 40 s total, in
# A minor. The arpeggio picks its chord as position / (length / 8), so the
# chord changes in the music must fall exactly on multiples of 5 s.

BPM = 96
BEAT = 60 / BPM
CHORD_SECONDS = 8 * BEAT  # two 4/4 bars

# name, pad voicing, bass root, bell notes the player's lit blocks climb through.
# The bell notes sit an octave above the pad so they ring over it, and each set
# holds only that chord's own tones.
CHORDS = [
    ("Am", ["E3", "A3", "C4", "E4"], "A2", ["A4", "C5", "E5", "A5"]),
    ("F", ["F3", "A3", "C4", "F4"], "F2", ["A4", "C5", "F5", "A5"]),
    ("C", ["E3", "G3", "C4", "E4"], "C3", ["C5", "E5", "G5", "C6"]),
    ("G", ["D3", "G3", "B3", "D4"], "G2", ["B4", "D5", "G5", "B5"]),
    ("Dm", ["D3", "F3", "A3", "D4"], "D3", ["A4", "D5", "F5", "A5"]),
    ("Am", ["E3", "A3", "C4", "E4"], "A2", ["C5", "E5", "A5", "C6"]),
    ("F", ["F3", "A3", "C4", "F4"], "F2", ["C5", "F5", "A5", "C6"]),
    # Major V: the G# pulls the loop back round to Am.
    ("E", ["E3", "Gs3", "B3", "E4"], "E2", ["B4", "E5", "Gs5", "B5"]),
]
LOOP_SECONDS = CHORD_SECONDS * len(CHORDS)

# The plain cycle when chords are off: A minor pentatonic, safe over most of the track.
CYCLE_NOTES = ["A4", "C5", "D5", "E5", "G5", "A5", "C6"]

# ---------------------------------------------------------------------------
# Small DSP kit. Times are in seconds, signals are lists of floats in -1..1.


def ramp(t, length):
    """Raised-cosine 0 -> 1 over `length`; smooth ends avoid clicks."""
    if t <= 0:
        return 0.0
    if t >= length:
        return 1.0
    return 0.5 - 0.5 * math.cos(math.pi * t / length)


def fade_out(t, start, length):
    """1 until `start`, then a raised-cosine fall to exactly 0."""
    return 1.0 - ramp(t - start, length)


def strike(attack, tau):
    """Percussive envelope: quick smooth rise, exponential decay."""
    return lambda t: ramp(t, attack) * math.exp(-t / tau)


def glide(f0, f1, time, curve=1.0):
    """Exponential (musical) pitch sweep from f0 to f1 over `time`, then hold."""
    ratio = f1 / f0
    return lambda t: f0 * ratio ** (min(t / time, 1.0) ** curve)


def silence(seconds, rate=FX_RATE):
    return [0.0] * int(round(seconds * rate))


def tone(out, start, dur, freq, env, partials=((1, 1.0),), gain=1.0, rate=FX_RATE):
    """Adds a tone into `out`.

    freq: t -> Hz; env: t -> gain; partials: (ratio, amp) or (ratio, amp, tau),
    the optional tau giving that partial its own faster decay. All partials share
    one phase accumulator so sweeps keep them locked together.
    """
    i0 = int(round(start * rate))
    n = min(int(round(dur * rate)), len(out) - i0)
    phase = 0.0
    for k in range(n):
        t = k / rate
        v = 0.0
        for p in partials:
            a = p[1] if len(p) == 2 else p[1] * math.exp(-t / p[2])
            v += a * math.sin(TWO_PI * p[0] * phase)
        out[i0 + k] += gain * env(t) * v
        phase += freq(t) / rate
    return out


def noise(out, start, dur, env, rng, gain=1.0, rate=FX_RATE):
    i0 = int(round(start * rate))
    n = min(int(round(dur * rate)), len(out) - i0)
    for k in range(n):
        out[i0 + k] += gain * env(k / rate) * (rng.random() * 2 - 1)
    return out


def lowpass(signal, cutoff, rate=FX_RATE):
    """One-pole low-pass; cutoff may be a number or a function of time."""
    cut = cutoff if callable(cutoff) else (lambda t: cutoff)
    y = 0.0
    out = []
    for k, x in enumerate(signal):
        a = 1 - math.exp(-TWO_PI * cut(k / rate) / rate)
        y += a * (x - y)
        out.append(y)
    return out


def highpass(signal, cutoff, rate=FX_RATE):
    low = lowpass(signal, cutoff, rate)
    return [x - l for x, l in zip(signal, low)]


def bandpass_sweep(signal, centre, q, rate=FX_RATE):
    """State-variable band-pass with a moving centre (t -> Hz)."""
    low = band = 0.0
    damp = 1 / q
    out = []
    for k, x in enumerate(signal):
        f = 2 * math.sin(math.pi * centre(k / rate) / rate)
        low += f * band
        high = x - low - damp * band
        band += f * high
        out.append(band)
    return out


def mix_into(dst, src, start=0.0, gain=1.0, rate=FX_RATE):
    i0 = int(round(start * rate))
    for k, v in enumerate(src[: len(dst) - i0]):
        dst[i0 + k] += gain * v
    return dst


def finish(signal, rate=FX_RATE, fade_in=0.002, fade_len=0.02):
    """Edge fades (so the first and last samples are 0) and -3 dBFS peak."""
    n = len(signal)
    out = []
    for k, v in enumerate(signal):
        t = k / rate
        out.append(v * ramp(t + 1 / rate, fade_in) * fade_out(t, n / rate - fade_len, fade_len))
    return normalise(out)


def normalise(signal):
    peak = max(abs(v) for v in signal)
    return [v * PEAK / peak for v in signal]


def pcm16(signal):
    return [max(-32767, min(32767, int(round(v * 32767)))) for v in signal]


def rms_db(samples):
    """Loudness of 16-bit samples as RMS in dB below full scale."""
    mean = sum(v * v for v in samples) / max(1, len(samples))
    return 10 * math.log10(max(mean, 1e-12) / 32767.0 ** 2)


def write_wav(path, samples, rate):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


def write_sound(name, signal, rate, tmp):
    """Encodes one sound to resources/Sounds/<name>.ogg and checks the result.

    Returns its reference entry: the exact length in frames and the loudness of
    the 16-bit signal the encoder was given.
    """
    samples = pcm16(signal)
    wav = Path(tmp) / (name + ".wav")
    write_wav(wav, samples, rate)
    out = SOUNDS_DIR / (name + ".ogg")
    # A serial from the name instead of oggenc's random one keeps reruns byte-identical.
    serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
    subprocess.run(["oggenc", "--quiet", "-q", str(OGG_QUALITY), "--serial", str(serial),
                    "-o", str(out), str(wav)], check=True)
    raw = subprocess.run(["oggdec", "--quiet", "--raw", "-b", "16", "-e", "0", "-s", "1", "-o", "-", str(out)],
                         check=True, capture_output=True).stdout
    decoded = struct.unpack("<%dh" % (len(raw) // 2), raw)
    before, after = rms_db(samples), rms_db(decoded)
    assert len(decoded) == len(samples), "%s: %d frames after encoding, %d before" % (name, len(decoded), len(samples))
    assert abs(after - before) <= MAX_LOUDNESS_DRIFT_DB, \
        "%s: loudness %.2f dB after encoding, %.2f dB before" % (name, after, before)
    return {"frames": len(samples), "rate": rate, "rmsDb": round(before, 2)}


# ---------------------------------------------------------------------------
# Arpeggio notes: a clean bell with a faint inharmonic shimmer that dies first.


def bell(freq, dur=0.85):
    out = silence(dur)
    partials = ((1, 1.0, 0.42), (2, 0.32, 0.22), (3, 0.1, 0.12), (4.07, 0.05, 0.06))
    tone(out, 0, dur, lambda t: freq, lambda t: ramp(t, 0.002), partials)
    return finish(out, fade_len=0.08)


# ---------------------------------------------------------------------------
# Effects. Each returns a float signal at FX_RATE; they are kept in A minor /
# C major where they have a pitch so they sit with the music.


def fx_jump():
    # A soft upward "hop": one octave, G4 -> G5.
    out = silence(0.24)
    tone(out, 0, 0.24, glide(392.0, 784.0, 0.12, 0.7), strike(0.004, 0.07),
         ((1, 1.0), (2, 0.18, 0.05), (3, 0.06, 0.03)))
    return finish(out)


def fx_jump_twice():
    # The air jump: higher (D5 -> D6) with a fifth riding on top, so it reads as "more".
    out = silence(0.26)
    tone(out, 0, 0.26, glide(587.33, 1174.66, 0.1, 0.7), strike(0.004, 0.075),
         ((1, 1.0), (2, 0.15, 0.04)))
    tone(out, 0.03, 0.23, glide(880.0, 1760.0, 0.1, 0.7), strike(0.004, 0.06), ((1, 1.0),), gain=0.35)
    return finish(out)


def fx_spring_shoes():
    # A "boing": wide upward sweep wobbled by a fast vibrato that settles, triangle-ish tone.
    sweep = glide(261.63, 784.0, 0.3, 0.8)
    freq = lambda t: sweep(t) * (1 + 0.1 * math.sin(TWO_PI * 13 * t) * math.exp(-t / 0.18))
    out = silence(0.55)
    tone(out, 0, 0.55, freq, strike(0.005, 0.2), ((1, 1.0), (3, 0.11), (5, 0.04)))
    return finish(out, fade_len=0.06)


def fx_cant_jump():
    # Two short, dull, falling pulses: a gentle "nuh-uh".
    out = silence(0.22)
    parts = ((1, 1.0), (2, 0.3), (3, 0.2))
    tone(out, 0.0, 0.09, glide(220.0, 196.0, 0.08), strike(0.004, 0.035), parts)
    tone(out, 0.1, 0.09, glide(174.61, 164.81, 0.08), strike(0.004, 0.035), parts)
    return finish(lowpass(out, 1500))


def fx_land():
    # Soft thud: a dropping sub tone for the body plus a muffled tap for the contact.
    rng = random.Random("Land")
    out = silence(0.18)
    tone(out, 0, 0.18, glide(140.0, 55.0, 0.07), strike(0.002, 0.045), ((1, 1.0), (2, 0.35, 0.03)))
    tap = noise(silence(0.18), 0, 0.05, strike(0.001, 0.01), rng)
    mix_into(out, lowpass(lowpass(tap, 900), 900), gain=0.8)  # two poles: a tap, not a click
    return finish(out)


def fx_metal_boots():
    # Clank of iron on spikes: free-bar modes (inharmonic), a slightly detuned copy
    # for a beating ring, over the normal landing thud.
    rng = random.Random("MetalBoots")
    out = silence(0.5)
    f0 = 740.0
    modes = ((1.0, 1.0, 0.22), (2.756, 0.55, 0.11), (5.404, 0.3, 0.06), (8.933, 0.15, 0.035))
    tone(out, 0, 0.5, lambda t: f0, lambda t: ramp(t, 0.001), modes, gain=0.6)
    tone(out, 0, 0.5, lambda t: f0 + 3.0, lambda t: ramp(t, 0.001), modes, gain=0.4)
    mix_into(out, fx_land(), gain=0.5)
    hit = noise(silence(0.5), 0, 0.03, strike(0.0005, 0.006), rng)
    mix_into(out, highpass(hit, 2500), gain=0.5)
    return finish(out, fade_len=0.05)


def fx_death():
    # A minor triad sliding down an octave and a half, the wobble growing as it sinks
    # and the tone darkening, voices entering top-down.
    out = silence(1.1)
    for i, note in enumerate(("E5", "C5", "A4")):
        f = hz(note)
        start = 0.04 * i

        def freq(t, f=f):
            u = min(t / 1.0, 1.0) ** 1.3
            vib = 1 + 0.02 * min(t / 0.6, 1.0) * math.sin(TWO_PI * 5.5 * t)
            return f * 2 ** (-1.5 * u) * vib

        env = lambda t: ramp(t, 0.01) * fade_out(t, 0.45, 0.6)
        tone(out, start, 1.1 - start, freq, env, ((1, 1.0), (2, 0.25), (3, 0.1)))
    return finish(lowpass(out, lambda t: 4000 * (600 / 4000) ** min(t / 1.0, 1.0)), fade_len=0.05)


def fx_collect_star():
    # Sparkle: three quick bells up E6 - A6 - E7 and a twinkling tail.
    out = silence(0.7)
    parts = ((1, 1.0, 0.18), (2, 0.3, 0.1), (3, 0.12, 0.06))
    for i, f in enumerate((hz("E6"), hz("A6"), hz("E7"))):
        tone(out, 0.05 * i, 0.6, lambda t, f=f: f, lambda t: ramp(t, 0.002), parts, gain=0.8)
    twinkle = lambda t: ramp(t, 0.02) * math.exp(-t / 0.25) * (0.6 + 0.4 * math.sin(TWO_PI * 28 * t))
    tone(out, 0.12, 0.55, lambda t: hz("E7") * 2, twinkle, gain=0.25)
    return finish(out, fade_len=0.06)


def fx_magic_aura():
    # Swell of open fifths (A5 E6 A6: neutral over every chord of the track) that
    # rises into pitch from a fifth below, chorused and shimmering.
    out = silence(1.2)
    env = lambda t: ramp(t, 0.25) * fade_out(t, 0.6, 0.6) * (0.75 + 0.25 * math.sin(TWO_PI * 6 * t))
    for note in ("A5", "E6", "A6"):
        for cents in (-6, 6):
            f = hz(note) * 2 ** (cents / 1200)
            freq = lambda t, f=f: f * 2 ** (-7 / 12 * (1 - ramp(t, 0.35)))
            tone(out, 0, 1.2, freq, env, ((1, 1.0), (2, 0.1)), gain=0.5)
    return finish(out, fade_len=0.05)


def fx_spawn():
    # Portal: an airy noise whoosh sweeping up, a rising A3 -> A5 tone inside it,
    # and a bell as the ball appears.
    rng = random.Random("Spawn")
    out = silence(0.9)
    air = noise(silence(0.9), 0, 0.9, lambda t: ramp(t, 0.3) * fade_out(t, 0.4, 0.45), rng)
    mix_into(out, lowpass(bandpass_sweep(air, glide(250.0, 3500.0, 0.6), 4.0), 5000), gain=0.9)
    tone(out, 0, 0.7, glide(220.0, 880.0, 0.55, 1.3), lambda t: ramp(t, 0.25) * fade_out(t, 0.45, 0.25),
         ((1, 1.0), (2, 0.15)), gain=0.35)
    tone(out, 0.5, 0.4, lambda t: hz("A5"), strike(0.003, 0.15), ((1, 1.0, 0.3), (2, 0.3, 0.1)), gain=0.5)
    return finish(out, fade_len=0.06)


def fx_popup_open():
    out = silence(0.16)
    tone(out, 0, 0.16, glide(523.25, 783.99, 0.06), strike(0.004, 0.05), ((1, 1.0), (2, 0.2)))
    return finish(out)


def fx_popup_close():
    # Mirror of the open blip, a shade duller.
    out = silence(0.16)
    tone(out, 0, 0.16, glide(783.99, 523.25, 0.06), strike(0.004, 0.045), ((1, 1.0), (2, 0.1)))
    return finish(out)


def fx_menu_click():
    # Tiny C6 tick: short enough to stay out of the way when buttons are mashed.
    out = silence(0.07)
    tone(out, 0, 0.07, lambda t: hz("C6"), strike(0.002, 0.012), ((1, 1.0), (2, 0.3, 0.006)))
    return finish(out, fade_len=0.01)


def fx_winner_jingle():
    # Bright C major run C5 E5 G5 C6 into a ringing C6-E6-G6 chord over a soft pad,
    # with a glint on top.
    out = silence(1.45)
    bell_parts = ((1, 1.0, 0.35), (2, 0.3, 0.15), (3, 0.1, 0.08))
    for i, note in enumerate(("C5", "E5", "G5", "C6")):
        tone(out, 0.09 * i, 0.6, lambda t, f=hz(note): f, lambda t: ramp(t, 0.003), bell_parts, gain=0.7)
    for note in ("C6", "E6", "G6"):
        tone(out, 0.4, 1.05, lambda t, f=hz(note): f, strike(0.004, 0.45), bell_parts, gain=0.45)
    for note in ("C4", "E4", "G4"):
        tone(out, 0.0, 1.45, lambda t, f=hz(note): f,
             lambda t: ramp(t, 0.15) * fade_out(t, 0.7, 0.7), ((1, 1.0), (3, 0.08)), gain=0.18)
    glint = lambda t: ramp(t, 0.01) * math.exp(-t / 0.3) * (0.6 + 0.4 * math.sin(TWO_PI * 24 * t))
    tone(out, 0.45, 0.9, lambda t: hz("C7"), glint, gain=0.2)
    return finish(out, fade_len=0.3)


# name -> (generator, catalogue volume). Volumes balance the mix against music at
# 0.55: frequent sounds (Land, clicks, notes) sit lower than rare rewards.
EFFECTS = {
    "Jump": (fx_jump, 0.7),
    "JumpTwice": (fx_jump_twice, 0.7),
    "SpringShoes": (fx_spring_shoes, 0.75),
    "CantJump": (fx_cant_jump, 0.6),
    "Land": (fx_land, 0.55),
    "MetalBoots": (fx_metal_boots, 0.65),
    "Death": (fx_death, 0.85),
    "MagicAura": (fx_magic_aura, 0.65),
    "CollectStar": (fx_collect_star, 0.7),
    "Spawn": (fx_spawn, 0.75),
    "PopupOpen": (fx_popup_open, 0.5),
    "PopupClose": (fx_popup_close, 0.5),
    "MenuClick": (fx_menu_click, 0.5),
    "WinnerJingle": (fx_winner_jingle, 0.85),
}
NOTE_VOLUME = 0.6
MUSIC_VOLUME = 0.55

# ---------------------------------------------------------------------------
# Background music. Everything is written into one circular buffer (index
# modulo the loop length) and the delays run over it until they settle, so the
# tails of the last bars land at the start and the loop has no seam at all.


def render_music():
    sr = MUSIC_RATE
    n = int(round(LOOP_SECONDS * sr))
    rng = random.Random("BGMusic")

    def voice(bus, start, dur, freq, env, table, gain):
        """Wavetable oscillator into a circular bus; env gets local time."""
        i0 = int(round(start * sr))
        size = len(table)
        inc = freq * size / sr
        phase = rng.random() * size
        for k in range(int(round(dur * sr))):
            bus[(i0 + k) % n] += gain * env(k / sr) * table[int(phase) % size]
            phase += inc

    def table(harmonics, size=4096):
        return [sum(a * math.sin(TWO_PI * h * i / size) for h, a in harmonics) for i in range(size)]

    pad_table = table(((1, 1.0), (2, 0.45), (3, 0.25), (4, 0.12), (5, 0.06)))
    bass_table = table(((1, 1.0), (2, 0.3), (3, 0.08)))
    pluck_table = table(((1, 1.0), (2, 0.2), (3, 0.05)))

    pad = [0.0] * n
    bass = [0.0] * n
    pluck = [0.0] * n
    shaker = [0.0] * n

    # Pads cross-fade around each chord line: the old one is mostly gone and the
    # new one mostly in when the arpeggio switches chords.
    pad_lead, pad_attack, pad_release = 0.05, 0.5, 0.7
    for c, (_, voicing, root, _) in enumerate(CHORDS):
        t0 = c * CHORD_SECONDS
        length = CHORD_SECONDS + pad_lead + 0.45
        for v, note in enumerate(voicing):
            lfo_rate = 0.13 + 0.05 * v  # each voice breathes on its own
            for cents in (-5, 5):
                env = (lambda t, r=lfo_rate, s=t0 - pad_lead: ramp(t, pad_attack)
                       * fade_out(t, CHORD_SECONDS + pad_lead - 0.25, pad_release)
                       * (0.8 + 0.2 * math.sin(TWO_PI * r * (s + t))))
                voice(pad, t0 - pad_lead, length, hz(note) * 2 ** (cents / 1200), env, pad_table, 0.09)

        # Bass: root on 1 and the "and" of 3, the fifth closing the second bar.
        r = midi(root)
        hits = ((0, r, 1.2), (2.5, r, 0.5), (4, r, 1.2), (6.5, r + 7, 0.5))
        for beat, m, dur in hits:
            env = lambda t, d=dur: ramp(t, 0.015) * math.exp(-t / 0.6) * fade_out(t, d - 0.08, 0.08)
            voice(bass, t0 + beat * BEAT, dur, hz(m), env, bass_table, 0.32)

        # Plucks: the pad's chord an octave up, a lazy syncopated eighth pattern
        # that changes in the second half of the loop.
        tones = [midi(x) + 12 for x in voicing]
        pattern = ([0, None, 1, 2, None, 3, 2, None, 1, None, 2, 3, None, 2, 1, None] if c < 4 else
                   [3, None, 2, None, 1, 2, None, 0, None, 1, 2, None, 3, None, 2, 1])
        for step, idx in enumerate(pattern):
            if idx is None:
                continue
            vel = 0.85 + 0.3 * rng.random()
            voice(pluck, t0 + step * BEAT / 2, 0.7, hz(tones[idx]),
                  lambda t: ramp(t, 0.004) * math.exp(-t / 0.2) * fade_out(t, 0.62, 0.08),
                  pluck_table, 0.14 * vel)

    # Shaker: a breath of high noise on each off-beat eighth.
    for step in range(int(round(LOOP_SECONDS / (BEAT / 2)))):
        if step % 2 == 0:
            continue
        i0 = int(round(step * BEAT / 2 * sr))
        g = 0.05 if step % 4 == 3 else 0.03
        for k in range(int(0.06 * sr)):
            t = k / sr
            shaker[(i0 + k) % n] += g * ramp(t, 0.003) * math.exp(-t / 0.018) * (rng.random() * 2 - 1)

    pad = circular_lowpass(pad, 1800, sr)
    shaker = [x - lp for x, lp in zip(shaker, circular_lowpass(shaker, 3000, sr))]
    # A dotted-eighth echo on the plucks for the spacey feel.
    pluck = circular_echo(pluck, int(round(0.75 * BEAT * sr)), 0.35)
    dry = [p + b + q + s for p, b, q, s in zip(pad, bass, pluck, shaker)]
    wet = circular_reverb([p * 0.4 + q for p, q in zip(pad, pluck)], sr)
    return normalise([d + 0.35 * w for d, w in zip(dry, wet)])


def circular_lowpass(x, cutoff, sr):
    a = 1 - math.exp(-TWO_PI * cutoff / sr)
    y = 0.0
    out = list(x)
    for _ in range(2):  # second lap starts from the settled state at the loop end
        for k in range(len(x)):
            y += a * (x[k] - y)
            out[k] = y
    return out


def circular_echo(x, delay, feedback):
    """y[k] = x[k] + feedback * y[k - delay] over a periodic signal.

    One lap runs the feedback hundreds of times around the loop, so two laps
    reach the periodic steady state.
    """
    n = len(x)
    y = list(x)
    for _ in range(2):
        for k in range(n):
            y[k] = x[k] + feedback * y[k - delay]  # negative index wraps: that is the loop
    return y


def circular_reverb(x, sr):
    """Small Schroeder room: damped combs in parallel, then an all-pass, all circular."""
    n = len(x)
    out = [0.0] * n
    for length, fb in ((1201, 0.8), (1399, 0.79), (1601, 0.78), (1847, 0.77)):
        y = [0.0] * n
        damp = 0.0
        for _ in range(2):
            for k in range(n):
                damp = damp * 0.4 + y[k - length] * 0.6  # darker tail
                y[k] = x[k] + fb * damp
        for k in range(n):
            out[k] += y[k] * 0.25
    # All-pass for diffusion: y = -g*x + x[k-d] + g*y[k-d].
    d, g = 331, 0.6
    y = [0.0] * n
    for _ in range(2):
        for k in range(n):
            y[k] = -g * out[k] + out[k - d] + g * y[k - d]
    return y


# ---------------------------------------------------------------------------
# Catalogues


def note_names():
    """Every note the chord table and the cycle use, low to high, as clip names."""
    names = {n for chord in CHORDS for n in chord[3]} | set(CYCLE_NOTES)
    return ["Note_" + n for n in sorted(names, key=midi)]


def check_harmony():
    """Guards edits to CHORDS: bells must be the chord's own tones, the chords must
    tile the loop exactly, or lit blocks would clash with the track."""
    for name, voicing, root, bells in CHORDS:
        tones = {midi(n) % 12 for n in voicing}
        assert midi(root) % 12 in tones, "%s: bass %s is not a chord tone" % (name, root)
        stray = [n for n in bells if midi(n) % 12 not in tones]
        assert not stray, "%s: %s are not chord tones" % (name, stray)
        assert 1 <= len(bells) and [midi(n) for n in bells] == sorted(midi(n) for n in bells), \
            "%s: bells must rise" % name
    chord_samples = CHORD_SECONDS * MUSIC_RATE
    assert chord_samples == int(chord_samples), "chord changes must fall on whole samples"


def write_json(path, data):
    path.write_text(json.dumps(data, indent=2) + "\n", encoding="utf-8")


def main():
    check_harmony()
    if not shutil.which("oggenc") or not shutil.which("oggdec"):
        raise SystemExit("gen_sounds.py needs oggenc and oggdec: apt-get install vorbis-tools")
    SOUNDS_DIR.mkdir(parents=True, exist_ok=True)
    SINGLETONS_DIR.mkdir(parents=True, exist_ok=True)

    clip_data = []
    reference = {}
    with tempfile.TemporaryDirectory() as tmp:
        for name, (make, volume) in EFFECTS.items():
            reference[name] = write_sound(name, make(), FX_RATE, tmp)
            clip_data.append({"clipName": name, "clip": "Sounds/" + name, "volume": volume})
        for name in note_names():
            reference[name] = write_sound(name, bell(hz(name[len("Note_"):])), FX_RATE, tmp)
            clip_data.append({"clipName": name, "clip": "Sounds/" + name, "volume": NOTE_VOLUME})
        reference["BGMusic"] = write_sound("BGMusic", render_music(), MUSIC_RATE, tmp)

    write_json(SINGLETONS_DIR / "SoundManager.json", {
        "musicData": [{"clipName": "BGMusic", "clip": "Sounds/BGMusic", "volume": MUSIC_VOLUME}],
        "clipData": clip_data,
    })
    write_json(SINGLETONS_DIR / "ArpeggioPlayer.json", {
        "useChords": True,
        "chords": [{"name": name, "notes": ["Note_" + n for n in bells]} for name, _, _, bells in CHORDS],
        "notes": ["Note_" + n for n in CYCLE_NOTES],
    })
    REFERENCE_FILE.parent.mkdir(parents=True, exist_ok=True)
    write_json(REFERENCE_FILE, {"maxLoudnessDriftDb": MAX_LOUDNESS_DRIFT_DB, "sounds": reference})

    expected = {n + ".ogg" for n in reference}
    for stray in sorted(p.name for p in SOUNDS_DIR.iterdir() if p.name not in expected):
        print("warning: %s is not made by this script (left in place)" % stray)
    print("wrote %d sounds to %s" % (len(expected), SOUNDS_DIR.relative_to(ROOT)))


if __name__ == "__main__":
    main()
