"""Compares a fresh build byte for byte with the files in a folder, so that a
change to the generator that is not followed by a regeneration (or a hand
edit of a generated file) is caught.  assets/ must hold nothing else: the
programs' working folders get a copy of all of it."""

import os


def files_under(top):
    """Paths under top, relative to it, of every file in it."""
    return sorted(os.path.relpath(os.path.join(folder, name), top)
                  for folder, _, names in os.walk(top) for name in names)


def compare(files, root):
    """Prints a line for each file and a summary; returns the number of failures."""
    passed = failures = 0
    for path in sorted(files):
        fresh = files[path]
        try:
            with open(os.path.join(root, path), "rb") as f:
                kept = f.read()
        except FileNotFoundError:
            print("FAIL: %s is generated but not committed" % path)
            failures += 1
            continue
        if kept != fresh:
            first = next((i for i, (a, b) in enumerate(zip(kept, fresh)) if a != b),
                         min(len(kept), len(fresh)))
            print("FAIL: %s differs from a fresh run (sizes %d and %d, first difference "
                  "at byte %d); run tools/make_assets.py" % (path, len(kept), len(fresh), first))
            failures += 1
        else:
            print("ok: %s (%d bytes)" % (path, len(fresh)))
            passed += 1
    for name in files_under(os.path.join(root, "assets")):
        if "assets/" + name not in files:
            print("FAIL: assets/%s is not made by the generator; assets/ holds only what "
                  "the programs load" % name)
            failures += 1
    print("%d passed, %d failed" % (passed, failures))
    return failures
