#!/usr/bin/env python3
"""What floptool (mame-tools) made of a disk image, for testing/floptool_check.sh.

  floptool_sectors.py flux FILE.mfi
      Decodes the flux of each track of floptool's own image (MFM and FM)
      and prints every sector found, a line each, as testing/list_sectors
      prints them: TRACK C H R N FM|MFM deleted|- STATUS DATA (status b0:
      a data CRC error, a0: an ID CRC error).
  floptool_sectors.py dump FILE.xdf LISTING
      FILE.xdf is floptool's sector dump of 154 tracks of 8 slots of 1024
      bytes, slot R - 1 holding sector R at its start. Compares, for every
      sector R 1-8 of 256 bytes or more in LISTING (list_sectors' output),
      its data with the slot's; prints each that differs. Exit status 1 if
      any does or there is none.
"""
import struct
import sys
import zlib

MFM_SYNC = format(0x4489, "016b") * 3  # A1 A1 A1, a clock bit missing
# FM marks, clock C7: ID (FE), data (FB), deleted data (F8).
FM_MARKS = {format(0xF57E, "016b"): 0xFE, format(0xF56F, "016b"): 0xFB,
            format(0xF56A, "016b"): 0xF8}


def crc16(data, crc=0xFFFF):
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return crc


def cells(lengths):
    """The track as cells, '1' a flux transition. The shortest intervals
    are 2 cells in MFM (2, 3, 4), 1 in FM (1, 2)."""
    ordered = sorted(lengths)
    short = ordered[len(ordered) // 20]
    threes = sum(1 for x in lengths if abs(x - 1.5 * short) < 0.2 * short)
    cell = short / 2 if threes > len(lengths) // 50 else short
    return "".join("0" * (max(1, round(x / cell)) - 1) + "1" for x in lengths)


def byte_at(bits, at):
    """The byte whose clock and data cells start at at: data every other cell."""
    value = 0
    for i in range(8):
        value = value << 1 | (bits[at + 2 * i + 1] == "1")
    return value


def bytes_at(bits, at, count):
    return bytes(byte_at(bits, at + 16 * i) for i in range(count))


def marks(bits):
    """(cell after the mark's sync, mark byte, density) in track order."""
    found = []
    at = bits.find(MFM_SYNC)
    while at >= 0:
        found.append((at + 48, None, "MFM"))
        at = bits.find(MFM_SYNC, at + 48)
    for pattern, mark in FM_MARKS.items():
        at = bits.find(pattern)
        while at >= 0:
            found.append((at + 16, mark, "FM"))
            at = bits.find(pattern, at + 16)
    return sorted(found)


def sectors(bits):
    out = []
    last_id = None
    for at, mark, density in marks(bits):
        try:
            prefix = b""
            if density == "MFM":
                mark = byte_at(bits, at)
                at += 16
                prefix = b"\xA1\xA1\xA1"
            if mark == 0xFE:
                chrn = bytes_at(bits, at, 6)
                last_id = (chrn[:4], density, crc16(prefix + bytes([mark]) + chrn) == 0)
            elif mark in (0xFB, 0xF8) and last_id is not None and last_id[1] == density:
                chrn, _, id_good = last_id
                size = 128 << (chrn[3] & 7)
                data = bytes_at(bits, at, size + 2)
                data_good = crc16(prefix + bytes([mark]) + data) == 0
                status = "00" if id_good and data_good else ("a0" if not id_good else "b0")
                out.append((chrn, density, mark == 0xF8, status, data[:size]))
                last_id = None
        except IndexError:  # a mark too near the track's end
            pass
    return out


def flux(path):
    image = open(path, "rb").read()
    if image[:16] != b"MAMEFLOPPYIMAGE\0":
        sys.exit(f"{path}: not floptool's image")
    cylinders, heads = struct.unpack_from("<2I", image, 16)
    if cylinders >> 30:
        sys.exit(f"{path}: tracks of a finer step than a cylinder")
    for c in range(cylinders):
        for h in range(heads):
            offset, packed, _, _ = struct.unpack_from("<4I", image, 32 + 16 * (c * heads + h))
            if packed == 0:
                continue
            words = zlib.decompress(image[offset:offset + packed])
            lengths = [w & 0x0FFFFFFF for (w,) in struct.iter_unpack("<I", words) if w >> 28 == 0]
            for chrn, density, deleted, status, data in sectors(cells(lengths)):
                print(c * 2 + h, *chrn, density, "deleted" if deleted else "-", status, data.hex())


def dump(path, listing):
    slots = open(path, "rb").read()
    differ = 0
    compared = 0
    for line in open(listing):
        track, _, _, r, n, *_, data = line.split()
        track, r, size = int(track), int(r), 128 << int(n)
        if track >= 154 or not 1 <= r <= 8 or size < 256:
            continue
        at = (track * 8 + r - 1) * 1024
        compared += 1
        if slots[at:at + size].hex() != data:
            differ += 1
            print(f"{path}: track {track} R {r} differs")
    if compared == 0:
        print(f"{listing}: no sector to compare")
    return 1 if differ or compared == 0 else 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "flux":
        flux(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "dump":
        sys.exit(dump(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(__doc__)
