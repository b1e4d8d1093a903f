#!/usr/bin/env python3
"""Regenerates the assets into a scratch folder and compares them byte for byte
with the committed ones, so a change to the generator that is not followed by a
regeneration (or a hand edit of a generated file) is caught.  assets/ must hold
nothing else: the programs' working folders get a copy of all of it.

    python3 tools/check_regenerated.py [ROOT]

ROOT is the folder the generator writes into (the repository by default).
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def generated_files(top):
    """Paths under top, relative to it, of every file in it."""
    return sorted(os.path.relpath(os.path.join(folder, name), top)
                  for folder, _, names in os.walk(top) for name in names)


def main(argv):
    committed = argv[1] if len(argv) > 1 else os.path.dirname(HERE)
    with tempfile.TemporaryDirectory(prefix="assets-regen-") as scratch:
        run = subprocess.run([sys.executable, os.path.join(HERE, "make_assets.py"), scratch])
        if run.returncode != 0:
            print("FAIL: the generator stopped with exit code %d" % run.returncode)
            return 1
        names = generated_files(scratch)
        passed = failures = 0
        for name in names:
            with open(os.path.join(scratch, name), "rb") as f:
                fresh = f.read()
            path = os.path.join(committed, name)
            if not os.path.exists(path):
                print("FAIL: %s is generated but not committed" % name)
                failures += 1
                continue
            with open(path, "rb") as f:
                kept = f.read()
            if kept != fresh:
                first = next((i for i, (a, b) in enumerate(zip(kept, fresh)) if a != b),
                             min(len(kept), len(fresh)))
                print("FAIL: %s differs from a fresh run (sizes %d and %d, first difference "
                      "at byte %d); run tools/make_assets.py" % (name, len(kept), len(fresh), first))
                failures += 1
            else:
                print("ok: %s (%d bytes)" % (name, len(fresh)))
                passed += 1
        assets = os.path.join(committed, "assets")
        for name in generated_files(assets):
            if os.path.join("assets", name) not in names:
                print("FAIL: assets/%s is not made by the generator; assets/ holds only what "
                      "the programs load" % name)
                failures += 1
    print("%d passed, %d failed" % (passed, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
