"""The same-bytes check must fail on every way a folder can drift from the
generator, or the suite's regeneration test would pass on stale assets."""

import contextlib
import io
import tempfile
import unittest

from assetgen import write
from assetgen.same_bytes import compare

MADE = {"assets/tune.mid": b"MThd-and-more", "kit/icon.bmp": b"BM-icon"}


class CompareTest(unittest.TestCase):
    def failures_for(self, committed):
        with tempfile.TemporaryDirectory() as root:
            write(committed, root)
            with contextlib.redirect_stdout(io.StringIO()) as said:
                failures = compare(MADE, root)
        return failures, said.getvalue()

    def test_identical_folder_passes(self):
        self.assertEqual(self.failures_for(MADE), (0, "ok: assets/tune.mid (13 bytes)\n"
                                                      "ok: kit/icon.bmp (7 bytes)\n"
                                                      "2 passed, 0 failed\n"))

    def test_each_drift_fails_and_is_named(self):
        cases = {
            "one byte changed": ({**MADE, "kit/icon.bmp": b"BM-icoN"}, "kit/icon.bmp differs"),
            "cut short": ({**MADE, "assets/tune.mid": b"MThd"}, "first difference at byte 4"),
            "longer": ({**MADE, "kit/icon.bmp": b"BM-icon!"}, "sizes 8 and 7"),
            "missing": ({"kit/icon.bmp": MADE["kit/icon.bmp"]}, "tune.mid is generated but not"),
            "stray file": ({**MADE, "assets/sub/extra.wav": b""}, "assets/sub/extra.wav is not"),
        }
        for name, (committed, says) in cases.items():
            with self.subTest(name):
                failures, said = self.failures_for(committed)
                self.assertEqual(failures, 1)
                self.assertIn(says, said)


if __name__ == "__main__":
    unittest.main()
