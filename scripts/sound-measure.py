"""Measures streams the disk audio driver wrote (mono float32 at 22.05 kHz): the peak of each,
and how often each sound of the set (the WAV files of a folder) is found in it, by normalised
cross-correlation against the sound's own samples.
  sound-measure.py SOUNDS_DIR ON.raw [OFF.raw]"""

import os
import sys
import wave

import numpy as np

RATE = 22050
THRESHOLD = 0.6  # a match: the stream there is mostly this sound


def load_wav(path):
    with wave.open(path) as w:
        assert w.getframerate() == RATE and w.getnchannels() == 1 and w.getsampwidth() == 2
        return np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32767


def find(stream, sound):
    """Start times (s) where `sound` plays in `stream`."""
    n = len(stream) + len(sound)
    size = 1 << (n - 1).bit_length()
    corr = np.fft.irfft(np.fft.rfft(stream, size) * np.conj(np.fft.rfft(sound, size)), size)
    corr = corr[: len(stream) - len(sound) + 1]
    energy = np.concatenate(([0.0], np.cumsum(stream * stream)))
    local = np.sqrt(np.maximum(energy[len(sound):] - energy[: -len(sound)], 0))
    ncc = corr / (np.linalg.norm(sound) * local + 1e-9)
    hits, at = [], 0
    above = np.flatnonzero(ncc > THRESHOLD)
    for i in above:
        if hits and i - hits[-1] < len(sound):
            if ncc[i] > ncc[hits[-1]] and i - hits[-1] < len(sound) // 4:
                hits[-1] = i
            continue
        hits.append(i)
    return [h / RATE for h in hits]


def report(name, path, sounds):
    stream = np.fromfile(path, dtype="<f4").astype(np.float64)
    peak = float(np.max(np.abs(stream))) if len(stream) else 0.0
    loud = np.flatnonzero(np.abs(stream) > 1e-4)
    print(f"{name}: {len(stream) / RATE:.1f} s, peak {peak:.3f} ({20 * np.log10(max(peak, 1e-9)):.1f} dBFS)"
          + (f", last sound at {loud[-1] / RATE:.1f} s" if len(loud) else ", silent"))
    counts = {}
    for sound, samples in sounds.items():
        times = find(stream, samples)
        counts[sound] = len(times)
        shown = ", ".join(f"{t:.1f}" for t in times[:8]) + (" ..." if len(times) > 8 else "")
        print(f"  {sound:20s} {len(times):4d}   {shown}")
    return peak, counts


def main():
    folder = sys.argv[1]
    sounds = {f[:-4]: load_wav(os.path.join(folder, f))
              for f in sorted(os.listdir(folder)) if f.endswith(".wav")}
    ok = True
    peak, counts = report("sound on", sys.argv[2], sounds)
    ok &= peak < 1.0
    missing = [s for s, c in counts.items() if c == 0]
    if missing:
        print("  not found:", ", ".join(missing))
        ok = False
    if len(sys.argv) > 3:
        _, off = report("sound off", sys.argv[3], sounds)
        heard = [s for s, c in off.items() if c and s != "button_tap"]
        if heard:
            print("  heard with the sound off:", ", ".join(heard))
            ok = False
    print("sound report:", "every sound found, peak below full scale" if ok else "FAILED")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
