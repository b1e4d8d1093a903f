"""Reads every generated file back, independently of the writers in
encode.py, so that a fault in a writer shows as a file that does not parse
rather than as bytes the game's loaders first meet."""

import struct


class AssetError(Exception):
    """A generated file breaks what the game relies on: nothing is written."""


def need(condition, message):
    if not condition:
        raise AssetError(message)


def read_bmp(data):
    """(width, height, bits, rows of (r, g, b) top to bottom) of a 24-bit or
    8-bit uncompressed BMP."""
    need(data[:2] == b"BM", "not a BMP")
    size, _, _, offset = struct.unpack_from("<IHHI", data, 2)
    need(size == len(data), "BMP size field is wrong")
    (hsize, width, height, planes, bits, comp, _, _, _, used, _) = \
        struct.unpack_from("<IiiHHIIiiII", data, 14)
    need(hsize == 40 and planes == 1 and comp == 0, "unexpected BMP header")
    need(height > 0, "BMP must be stored bottom-up")
    palette = []
    if bits == 8:
        count = used or 256
        for i in range(count):
            b, g, r, _ = data[54 + 4 * i:58 + 4 * i]
            palette.append((r, g, b))
    stride = (width * bits // 8 + 3) & ~3
    need(offset + stride * height == len(data), "BMP pixel data has the wrong size")
    rows = []
    for y in range(height):
        base = offset + (height - 1 - y) * stride
        if bits == 24:
            rows.append([(data[base + 3 * x + 2], data[base + 3 * x + 1], data[base + 3 * x])
                         for x in range(width)])
        elif bits == 8:
            rows.append([palette[data[base + x]] for x in range(width)])
        else:
            raise AssetError("unexpected BMP depth %d" % bits)
    return width, height, bits, rows


def read_wav(data, rate):
    """Seconds of sound in a 16-bit mono PCM WAV at the given rate."""
    need(data[:4] == b"RIFF" and data[8:12] == b"WAVE", "not a WAV")
    need(struct.unpack_from("<I", data, 4)[0] == len(data) - 8, "RIFF size is wrong")
    pos = 12
    fmt = None
    frames = None
    while pos < len(data):
        tag, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", data, pos + 8)
        elif tag == b"data":
            frames = size // 2
            need(pos + 8 + size == len(data), "data chunk size is wrong")
        pos += 8 + size
    need(fmt == (1, 1, rate, rate * 2, 2, 16), "WAV must be 16-bit mono PCM at %d Hz" % rate)
    need(frames is not None, "WAV has no data")
    return frames / rate


def read_midi(data):
    """(format, division, track count, seconds to the last event, notes,
    channels with notes) of a standard MIDI file."""
    need(data[:4] == b"MThd", "not a MIDI file")
    hlen, fmt, ntracks, division = struct.unpack_from(">IHHH", data, 4)
    need(hlen == 6, "MIDI header length")
    pos = 8 + hlen
    tempo_changes = []
    last_tick = 0
    notes = 0
    channels = set()
    for _ in range(ntracks):
        need(data[pos:pos + 4] == b"MTrk", "MIDI track chunk missing")
        length = struct.unpack_from(">I", data, pos + 4)[0]
        p, end = pos + 8, pos + 8 + length
        tick = 0
        status = None
        ended = False
        on = {}
        while p < end:
            delta = 0
            while True:
                byte = data[p]
                p += 1
                delta = (delta << 7) | (byte & 0x7F)
                if not byte & 0x80:
                    break
            tick += delta
            if data[p] & 0x80:
                status = data[p]
                p += 1
            need(status is not None, "running status without a status byte")
            if status == 0xFF:
                kind = data[p]
                size = data[p + 1]
                payload = data[p + 2:p + 2 + size]
                p += 2 + size
                if kind == 0x51:
                    tempo_changes.append((tick, int.from_bytes(payload, "big")))
                if kind == 0x2F:
                    ended = True
                    need(p == end, "data after end of track")
                continue
            need(status < 0xF0, "unexpected system event")
            kind = status & 0xF0
            width = 1 if kind in (0xC0, 0xD0) else 2
            args = data[p:p + width]
            p += width
            key = (status & 0x0F, args[0])
            if kind == 0x90 and args[1] > 0:
                need(key not in on, "note started twice without an end")
                on[key] = tick
                notes += 1
                channels.add(status & 0x0F)
            elif kind == 0x80 or (kind == 0x90 and args[1] == 0):
                need(key in on, "note ended that never started")
                del on[key]
            last_tick = max(last_tick, tick)
        need(ended, "track without an end marker")
        need(not on, "notes left hanging at the end of a track")
        pos = end
    need(pos == len(data), "trailing bytes after the last track")
    # Seconds up to the last event, following the tempo map.
    tempo_changes.sort()
    seconds = 0.0
    at, us = 0, 500000
    for tick, new in tempo_changes:
        seconds += (tick - at) * us / 1e6 / division
        at, us = tick, new
    seconds += (last_tick - at) * us / 1e6 / division
    return fmt, division, ntracks, seconds, notes, channels
