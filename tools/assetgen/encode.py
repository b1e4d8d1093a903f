"""The file formats the generator writes: BMP, WAV and standard MIDI files."""

import struct


def chunk(tag, body, order="<"):
    """A tagged chunk as RIFF (little-endian) and MIDI (order ">") files nest them."""
    return tag + struct.pack(order + "I", len(body)) + body


def bmp(width, height, bits, rows, palette=b""):
    """An uncompressed bottom-up BMP; rows top to bottom, each the bytes of
    one row of pixels, and palette four bytes (b, g, r, 0) a colour."""
    stride = (width * bits // 8 + 3) & ~3
    body = b"".join(row + b"\0" * (stride - len(row)) for row in reversed(rows))
    offset = 54 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(body),
                       2835, 2835, len(palette) // 4, 0)
    return header + info + palette + body


def bmp24(pixels):
    """pixels: rows top to bottom, each a list of (r, g, b)."""
    rows = [bytes(v for (r, g, b) in row for v in (b, g, r)) for row in pixels]
    return bmp(len(pixels[0]), len(pixels), 24, rows)


def bmp8(palette, indices):
    """palette: up to 256 (r, g, b); indices: rows top to bottom."""
    table = bytearray()
    for i in range(256):
        r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
        table += bytes((b, g, r, 0))
    return bmp(len(indices[0]), len(indices), 8, [bytes(row) for row in indices], bytes(table))


def wav16(samples, rate):
    """16-bit mono PCM; samples are clipped to the 16-bit range."""
    data = b"".join(struct.pack("<h", max(-32767, min(32767, s))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    return chunk(b"RIFF", b"WAVE" + chunk(b"fmt ", fmt) + chunk(b"data", data))


def vlq(n):
    """MIDI's variable-length quantity: seven bits a byte, most significant first."""
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def midi_file(tracks, division):
    """A format 1 file; tracks: lists of (tick, order, bytes) events, order
    breaking ties between events at the same tick."""
    out = chunk(b"MThd", struct.pack(">HHH", 1, len(tracks), division), ">")
    for events in tracks:
        body = bytearray()
        now = 0
        for tick, _, data in sorted(events, key=lambda e: (e[0], e[1])):
            body += vlq(tick - now) + data
            now = tick
        body += vlq(0) + b"\xff\x2f\x00"
        out += chunk(b"MTrk", bytes(body), ">")
    return out
