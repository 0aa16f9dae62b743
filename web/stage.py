#!/usr/bin/env python3
"""Lays the page out in the web edition's site, beside the game's module and the content tree:

    web/stage.py SITE_DIR

copies the page (index.html, shell.css, shell.js, manifest.webmanifest), paints the icons
(paint-icons.py, again only when the painter changed) and writes the service worker, sw.js,
with this version of the site: the list of the app's files and of the content tree's files,
and a version that is a digest of all of them, so that any change of the site makes a new
service worker, which browsers then install in place of the old one.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE_FILES = ["index.html", "shell.css", "shell.js", "manifest.webmanifest"]
CONTENT_PREFIX = "content-root/"
# Files of the site that are never cached for offline play.
NOT_CACHED = {"sw.js"}


def site_files(site):
    for folder, dirs, files in os.walk(site):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if name.startswith("."):
                continue
            path = os.path.join(folder, name)
            yield os.path.relpath(path, site).replace(os.sep, "/")


def paint_icons(site):
    icons = os.path.join(site, "icons")
    painter = os.path.join(HERE, "paint-icons.py")
    stamp = os.path.join(icons, ".painted")
    if os.path.exists(stamp) and os.path.getmtime(stamp) >= os.path.getmtime(painter):
        return
    subprocess.run([sys.executable, painter, icons], check=True)
    open(stamp, "w").close()


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: stage.py SITE_DIR")
    site = sys.argv[1]
    os.makedirs(site, exist_ok=True)
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(HERE, name), os.path.join(site, name))
    paint_icons(site)

    files = [f for f in site_files(site) if f not in NOT_CACHED]
    for needed in ("quillora.js", "quillora.wasm"):
        if needed not in files:
            sys.exit(f"stage.py: {needed} is not in {site}: build the module first")
    digest = hashlib.sha256()
    for f in files:
        digest.update(f.encode() + b"\0")
        with open(os.path.join(site, f), "rb") as data:
            digest.update(hashlib.sha256(data.read()).digest())
    version = digest.hexdigest()[:16]
    content = [f for f in files if f.startswith(CONTENT_PREFIX)]
    app = [f for f in files if not f.startswith(CONTENT_PREFIX)]

    with open(os.path.join(HERE, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    for key, value in {
        "'@VERSION@'": json.dumps(version),
        "@APP_FILES@": json.dumps(app, indent=2),
        "@CONTENT_FILES@": json.dumps(content, indent=2),
        "'@CONTENT_PREFIX@'": json.dumps(CONTENT_PREFIX),
    }.items():
        if key not in worker:
            sys.exit(f"stage.py: sw.js has no {key}")
        worker = worker.replace(key, value)
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    print(f"web: site {version}: {len(app)} app files, {len(content)} content files cached offline")


if __name__ == "__main__":
    main()
