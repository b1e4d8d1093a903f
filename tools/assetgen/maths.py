"""The only maths the generator uses beyond + - * / and sqrt, made here so that
no platform library enters the output."""

PI = 3.141592653589793


def fsin(x):
    """Sine from a fixed polynomial."""
    two_pi = 2.0 * PI
    x = x - two_pi * int(x / two_pi)
    if x > PI:
        x -= two_pi
    elif x < -PI:
        x += two_pi
    # Fold into [-pi/2, pi/2], where the series converges quickly.
    if x > PI / 2:
        x = PI - x
    elif x < -PI / 2:
        x = -PI - x
    x2 = x * x
    term = x
    total = x
    for n in range(1, 10):
        term = -term * x2 / ((2 * n) * (2 * n + 1))
        total += term
    return total


class Rng:
    """xorshift32: tiny, fast and the same everywhere."""

    def __init__(self, seed):
        self.state = (seed & 0xFFFFFFFF) or 0x9E3779B9

    def next(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s

    def below(self, n):
        return self.next() % n

    def unit(self):
        return self.next() / 4294967296.0
