"""The game's images, sounds and tunes, made from nothing but this package.

The output is a pure function of the code: no randomness from the system, no
clock, no third-party packages, and floating point limited to + - * / and
sqrt (all exactly rounded under IEEE 754), so two runs on any machine give
byte-identical files.  Each part reads its files back before anything is
written and checks them against what the game relies on (sizes, formats, the
sprite-sheet cells that must stay transparent); a violation stops the run
with an AssetError.
"""

import os

from . import images, sounds, tunes

# The icon is compiled into the program (kit/sdl/embed_icon.cmake) rather than
# loaded from the working folder, so it stays out of assets/.
FOLDERS = {"brenvik-icon.bmp": "kit/sdl"}


def build():
    """Every file, keyed by its path under the repository."""
    out = {}
    for part in (images, sounds, tunes):
        made = part.files()
        part.check(made)
        for name, data in made.items():
            out["%s/%s" % (FOLDERS.get(name, "assets"), name)] = data
    return out


def write(files, root):
    """Writes each file under root, making the folders it needs."""
    for path in sorted(files):
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(files[path])
