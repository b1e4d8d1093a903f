"""The sound effects: the click of a changed cell and the hero's knock-out."""

from .encode import wav16
from .maths import PI, Rng, fsin
from .readback import need, read_wav

RATE = 22050
SINE_SIZE = 4096
SINE = [fsin(2.0 * PI * i / SINE_SIZE) for i in range(SINE_SIZE)]


def osc(phase):
    """Table sine of a phase measured in cycles."""
    p = (phase - int(phase)) * SINE_SIZE
    i = int(p)
    f = p - i
    return SINE[i % SINE_SIZE] * (1.0 - f) + SINE[(i + 1) % SINE_SIZE] * f


def make_click():
    """A round, bright pop: a quick downward blip with a soft tick on top."""
    n = int(RATE * 0.06)
    rng = Rng(0xC11C)
    out = []
    phase = 0.0
    env = 1.0
    for i in range(n):
        t = i / n
        freq = 1500.0 - 800.0 * t if t < 0.5 else 1100.0 - 400.0 * (t - 0.5)
        phase += freq / RATE
        attack = min(1.0, i / (RATE * 0.002))
        env *= 0.99935 if i > 60 else 1.0
        tail = 1.0 - t
        s = osc(phase) * 0.8 + osc(phase * 2.0) * 0.18
        if i < 90:
            s += (rng.unit() - 0.5) * 0.5 * (1.0 - i / 90.0)
        out.append(int(s * attack * env * tail * tail * 18000.0))
    return out


def make_knockout():
    """A sliding 'pwoo' that sinks an octave and a half with a wobble."""
    n = int(RATE * 0.7)
    rng = Rng(0xB0B0)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / n
        glide = 1.0 - t
        freq = 190.0 + 560.0 * glide * glide
        wobble = 1.0 + 0.045 * osc(t * 0.7 * 11.0)
        phase += freq * wobble / RATE
        if i < RATE * 0.015:
            env = i / (RATE * 0.015)
        elif t < 0.72:
            env = 1.0
        else:
            env = (1.0 - t) / 0.28
        tremolo = 1.0 - 0.12 * (0.5 + 0.5 * osc(t * 0.7 * 7.0))
        s = osc(phase) * 0.72 + osc(phase * 2.0) * 0.2 + osc(phase * 3.0) * 0.06
        if i < RATE * 0.012:  # the breathy 'p'
            s += (rng.unit() - 0.5) * 0.6 * (1.0 - i / (RATE * 0.012))
        out.append(int(s * env * tremolo * 20000.0))
    return out


def files():
    return {
        "pi08.wav": wav16(make_click(), RATE),
        "puu79_a.wav": wav16(make_knockout(), RATE),
    }


def check(files):
    seconds = read_wav(files["pi08.wav"], RATE)
    need(0.04 <= seconds <= 0.08, "click should last 40-80 ms")
    seconds = read_wav(files["puu79_a.wav"], RATE)
    need(0.5 <= seconds <= 0.8, "knock-out sound should last 0.5-0.8 s")
