#!/usr/bin/env python3
"""Cuts the shipped fonts down to the characters the game draws with them (hb-subset):

    subset_fonts.py --hb-subset PATH --out DIR --stamps DIR --texts FILE... --icons ui/icons.h
                    --emoji cmake/emoji.txt --font NAME=KIND:SOURCE...

KIND says what a font keeps:
  text      (Inter, Comfortaa) every character of the shipped texts (the localisation table,
            the packs, the catalogue, the resources) and the letters of the game's languages
            (Latin, Greek, Cyrillic), so a typed name mostly draws in the label's own font
  fallback  (Noto Sans) what typed names need: Latin, Greek and Cyrillic with their
            extensions, combining marks and punctuation; it draws the slice names of the
            wheel and any letter a text font lacks
  arabic    (Noto Sans Arabic) the Arabic block's letters, marks and digits, for typed names
            the other fonts have no letter of
  hebrew    (Noto Sans Hebrew) the Hebrew letters and points, likewise
  icons     (Material Icons) the symbols of ui/icons.h
  emoji     (Noto Color Emoji) the pictures of cmake/emoji.txt

A font is cut again only when its source or the characters it keeps changed (its stamp
in the stamps folder names both), so an edit of a pack that brings no new letter costs nothing.
"""
import argparse
import json
import os
import re
import subprocess
import sys

# Latin (with Extended-A and -B, IPA, spacing modifiers such as the Ukrainian apostrophe),
# combining diacritics, Greek, Cyrillic (with its supplement), Latin Extended Additional
# (Vietnamese), Greek Extended, punctuation, super- and subscripts, currency, letter-like
# symbols (No, TM), Latin ligatures and the replacement character.
NAME_LETTERS = ("20-7E,A0-24F,250-2FF,300-36F,370-3FF,400-52F,1E00-1FFF,2000-206F,2070-209F,"
                "20A0-20CF,2100-214F,FB00-FB06,FFFD")
# The letters of the game's languages (Latin-1, Extended-A and -B, the Ukrainian apostrophe,
# combining accents, Greek, Cyrillic) and the common punctuation, on top of the shipped texts.
TEXT_LETTERS = "20-7E,A0-24F,2BC,2C6-2DD,300-36F,370-3FF,400-4FF,2010-2027,2030-203A,20AC,2122"
# Right-to-left scripts for typed names: the Arabic block (Arabic, Persian and Urdu letters,
# marks and digits; the joined forms come with it, as the shaping reaches them), Hebrew (with
# its presentation forms), and the joiners and direction marks they come with.
ARABIC_LETTERS = "600-6FF,200C-200F"
HEBREW_LETTERS = "591-5FF,FB1D-FB4F,200C-200F"


def parse_ranges(text):
    points = set()
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        points.update(range(int(lo, 16), int(hi or lo, 16) + 1))
    return points


def text_characters(paths):
    points = set()
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if path.endswith(".json"):
            # The JSON's own escapes (\u00e9) are characters of the text too.
            text = json.dumps(json.loads(text), ensure_ascii=False)
        points.update(ord(c) for c in text if ord(c) >= 0x20)
    # Private-use characters are the icon font's, never a text font's.
    return {p for p in points if not 0xE000 <= p <= 0xF8FF}


def icon_characters(path):
    with open(path, encoding="utf-8") as f:
        found = re.findall(r"\\u([Ee][0-9A-Fa-f]{3})", f.read())
    if not found:
        sys.exit(f"subset_fonts.py: no icon symbols (\\uEXXX) in {path}")
    return {int(h, 16) for h in found}


def emoji_characters(path):
    points = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            points.update(int(word, 16) for word in line.split("#", 1)[0].split())
    return points


def ranges(points):
    out, run = [], None
    for p in sorted(points):
        if run and p == run[1] + 1:
            run[1] = p
            continue
        if run:
            out.append(run)
        run = [p, p]
    if run:
        out.append(run)
    return ",".join(f"{lo:X}" if lo == hi else f"{lo:X}-{hi:X}" for lo, hi in out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--hb-subset", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--stamps", required=True)
    parser.add_argument("--texts", nargs="+", required=True)
    parser.add_argument("--icons", required=True)
    parser.add_argument("--emoji", required=True)
    parser.add_argument("--font", action="append", required=True, help="NAME=KIND:SOURCE")
    args = parser.parse_args()

    kept = {
        "text": text_characters(args.texts) | parse_ranges(TEXT_LETTERS),
        "fallback": parse_ranges(NAME_LETTERS),
        "arabic": parse_ranges(ARABIC_LETTERS),
        "hebrew": parse_ranges(HEBREW_LETTERS),
        "icons": icon_characters(args.icons),
        "emoji": emoji_characters(args.emoji),
    }
    os.makedirs(args.out, exist_ok=True)
    os.makedirs(args.stamps, exist_ok=True)
    for entry in args.font:
        name, _, rest = entry.partition("=")
        kind, _, source = rest.partition(":")
        if kind not in kept:
            sys.exit(f"subset_fonts.py: {name}: unknown kind {kind}")
        unicodes = ranges(kept[kind])
        # Outlines, hinting and metrics stay; the layout features are hb-subset's default set
        # (kerning, marks, localised forms, ligatures the shaping turns off), all the shaping uses.
        command = [args.hb_subset, source, f"--unicodes={unicodes}"]
        target = os.path.join(args.out, name)
        stamp_path = os.path.join(args.stamps, f"{name}.stamp")
        stat = os.stat(source)
        stamp = json.dumps({"source": source, "size": stat.st_size, "mtime": stat.st_mtime_ns,
                            "command": command[2:]})
        if os.path.exists(target) and os.path.exists(stamp_path):
            with open(stamp_path, encoding="utf-8") as f:
                if f.read() == stamp:
                    continue
        result = subprocess.run(command + [f"--output-file={target}.part"],
                                capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit(f"subset_fonts.py: hb-subset could not cut down {source}: {result.stderr}")
        os.replace(f"{target}.part", target)
        with open(stamp_path, "w", encoding="utf-8") as f:
            f.write(stamp)


if __name__ == "__main__":
    main()
