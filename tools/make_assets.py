#!/usr/bin/env python3
"""Builds every image, sound and tune the game loads (the assetgen package
beside this file).

    python3 tools/make_assets.py [ROOT]          writes them
    python3 tools/make_assets.py --check [ROOT]  compares them with ROOT's

Writes what the programs load into ROOT/assets/, and the release program's
icon, which is built into the program, into ROOT/kit/sdl/.  ROOT defaults to the
repository.  --check writes nothing: it fails if any file in ROOT differs
from a fresh build by a byte, is missing, or sits in ROOT/assets/ without
being made here.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # leave no compiled files in the source tree

import assetgen  # noqa: E402  (after the line above)
from assetgen import same_bytes  # noqa: E402
from assetgen.readback import AssetError  # noqa: E402

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main(argv):
    parser = argparse.ArgumentParser(prog="make_assets.py", description="Builds the game's assets.")
    parser.add_argument("--check", action="store_true",
                        help="compare with the files in ROOT instead of writing them")
    parser.add_argument("root", nargs="?", default=REPOSITORY, metavar="ROOT",
                        help="the folder that holds assets/ and kit/sdl/ (default: the repository)")
    args = parser.parse_args(argv[1:])
    try:
        files = assetgen.build()
    except AssetError as err:
        print("make_assets: %s" % err, file=sys.stderr)
        return 1
    if args.check:
        return 1 if same_bytes.compare(files, args.root) else 0
    assetgen.write(files, args.root)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
