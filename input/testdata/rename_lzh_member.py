#!/usr/bin/env python3
"""Gives the one member of a level-2 LZH archive a new name of raw bytes.

jlha (Debian's jlha-utils) writes every character of a name that is not
ASCII as '?', so the Shift_JIS name of the fixture is put in afterwards: the
filename extended header is replaced and the header's CRC-16 recomputed.

  rename_lzh_member.py IN.lzh OUT.lzh HEXNAME...   (the hex parts are joined)
"""
import struct
import sys


def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def main():
    source, target, name = sys.argv[1], sys.argv[2], bytes.fromhex(''.join(sys.argv[3:]))
    data = open(source, 'rb').read()
    size = struct.unpack_from('<H', data, 0)[0]
    header, body = data[:size], data[size:]
    assert header[20] == 2, 'a level-2 header is needed (lha a with option 2)'
    # From byte 24: the size of the first extended header; each one is its
    # type, its data and the size of the next (0 after the last).
    extended, at = [], 24
    following = struct.unpack_from('<H', header, at)[0]
    at += 2
    while following:
        kind, content = header[at], header[at + 1:at + following - 2]
        extended.append((kind, name if kind == 0x01 else content))
        at, following = at + following, struct.unpack_from('<H', header, at + following - 2)[0]
    out = bytearray(header[:24]) + struct.pack('<H', len(extended[0][1]) + 3)
    crc_at = None
    for i, (kind, content) in enumerate(extended):
        out.append(kind)
        if kind == 0x00:
            crc_at, content = len(out), b'\0\0'
        out += content
        out += struct.pack('<H', len(extended[i + 1][1]) + 3 if i + 1 < len(extended) else 0)
    struct.pack_into('<H', out, 0, len(out))
    struct.pack_into('<H', out, crc_at, crc16(out))
    open(target, 'wb').write(bytes(out) + body)


if __name__ == '__main__':
    main()
