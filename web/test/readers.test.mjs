// The page's pure readers under node, without a browser: the disk map's
// cells from the module's record of the reads, names as shown, and the
// readers of what the programs wrote.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mapCells } from '../disk_map.js';
import { diskName, escapeControls, memberName } from '../names.js';
import { shellWord } from '../arguments.js';
import { archiveMembers, diskTracks, inCutOrder, jsonDocuments } from '../result_readers.js';
import { crc32, storedZip } from '../zip_writer.js';
import { imageMatchText } from '../match_words.js';
import { readAheadEnd } from '../chunked_file.js';
import { execFileSync } from 'node:child_process';

// One track of records R 1..count (N 1, 256 bytes), laid out from offset.
const track = (t, count, offset, lengths = {}) => ({
  track: t,
  records: Array.from({ length: count }, (_, i) => ({ c: t >> 1, h: t & 1, r: i + 1, n: 1, status: 0, deleted: 0,
    offset: offset + i * 272, length: lengths[i + 1] ?? 256 })),
});
const step = (t, r, record, got = 256) => ({ track: t, c: t >> 1, h: t & 1, r, asked: 256, got,
  record: record ? { offset: record.offset, n: 1, data_length: record.length, status: 0, deleted_mark: 0 } : null });
const plan = [{ name: 'F', group: 'MA', n: 1, sectors: [[4, 2, 0, 2], [4, 2, 0, 3], [5, 2, 1, 1]] }];

// The forms of d88info's words the browser test's lists do not reach; the
// others are checked there against the native d88info.
describe('what the lists of known dumps say of an image, worded as d88info words it', () => {
  const cases = [
    [{ status: 'disks_known', list: 'pc88', game: 'Game', disks: [1, 3] }, "known: pc88: Game's disks 1, 3 in one file"],
    [{ status: 'disks_known', list: 'pc88', game: 'Game', disks: [1, 2, 4, 5, 6] },
      "known: pc88: Game's disks 1-2, 4-6 in one file"],
    [{ status: 'disks_known', list: null, game: null, disks: [1, 1] }, 'known: every disk, of more than one game'],
    [{ status: 'partly_known', known_disks: 2, disk_count: 3 }, 'partly known: 2 of 3 disks'],
    [{ status: 'known', list: 'a\u0003', game: 'G\u009b', rom: 'r', by: 'sha1', write_protection_differs: false },
      'known: a\\x03: G\\xC2\\x9B: r'],
  ];
  for (const [match, words] of cases) test(words, () => assert.equal(imageMatchText(match), words));
});

// How far the read-ahead before a report's table goes: where the first 64
// disks end, when the file's first bytes are a D88 disk header; else the
// whole limit, since any read past the end told is served all the same,
// only more slowly.
describe('the read-ahead for a table, sized by the file\'s first bytes', () => {
  const MiB = 1 << 20;
  const header = (size, { protect = 0, media = 0x20 } = {}) => {
    const bytes = new Uint8Array(32);
    bytes.set(new TextEncoder().encode('GAME'));
    bytes[26] = protect;
    bytes[27] = media;
    new DataView(bytes.buffer).setUint32(28, size, true);
    return bytes;
  };
  const zip = new Uint8Array(32);
  zip.set([0x50, 0x4b, 0x03, 0x04]);
  zip.fill(0x41, 26);
  const cases = [
    ['64 disks of 784 KiB', 250 * MiB, header(784 * 1024), 49 * MiB + 16384],
    ['write-protected, 1DD', 250 * MiB, header(348 * 1024, { protect: 0x10, media: 0x40 }), 21.75 * MiB + 16384],
    ['a file shorter than 64 disks', 3 * MiB, header(1261568), 3 * MiB],
    ['disks larger than the limit allows', 250 * MiB, header(1261568 * 2), 64 * MiB],
    ['a disk size below a header\'s', 250 * MiB, header(100), 64 * MiB],
    ['an unknown media type', 250 * MiB, header(784 * 1024, { media: 0x21 }), 64 * MiB],
    ['a zip', 250 * MiB, zip, 64 * MiB],
    ['fewer bytes than a header', 250 * MiB, new Uint8Array(10), 64 * MiB],
  ];
  for (const [what, fileSize, head, end] of cases) {
    test(what, () => assert.equal(readAheadEnd(fileSize, head, 64 * MiB), end));
  }
});

describe('the map\'s cells', () => {
  const tracks = [track(4, 3, 1000, { 3: 100 }), track(5, 2, 2000)];
  const [t4] = tracks;
  const kinds = (cells) => cells.filter((cell) => cell.file).map((cell) => `${cell.track}/${cell.row}:${cell.kind}`);
  const t5 = tracks[1];
  const cases = [
    { label: 'a run read whole', end: 'whole',
      steps: [step(4, 2, t4.records[1]), step(4, 3, t4.records[2]), step(5, 1, t5.records[0])],
      want: ['4/1:MA', '4/2:MA', '5/0:MA'] },
    { label: 'a short record ends the run, the rest not read', end: 'short',
      steps: [step(4, 2, t4.records[1]), step(4, 3, t4.records[2], 100)], want: ['4/1:MA', '4/2:short', '5/0:unread'] },
    { label: 'an absent sector ends the run, the rest not read', end: 'absent', tracks: [track(4, 2, 1000), t5],
      steps: [step(4, 2, t4.records[1]), step(4, 3, null)], want: ['4/1:MA', '4/2:absent', '5/0:unread'] },
  ];
  for (const { label, end, steps, want, tracks: own = tracks } of cases) {
    test(label, () => {
      const cells = mapCells(own, { disk: 0, files: [{ name: 'F', end, steps }] }, plan, 1e6);
      assert.deepEqual(kinds(cells).sort(), [...want].sort());
    });
  }

  test('a record read is found by its place in the file, not by its ID', () => {
    // Two records R 2 on the track: the second is the one read.
    const twice = { track: 4, records: [...t4.records, { ...t4.records[1], offset: 5000 }] };
    const cells = mapCells([twice], { disk: 0, files: [{ name: 'F', end: 'whole',
      steps: [step(4, 2, twice.records[3])] }] }, [{ ...plan[0], sectors: [[4, 2, 0, 2]] }], 1e6);
    assert.deepEqual(kinds(cells), ['4/3:MA']);
  });

  test('a record past the end of the image is absent, unless a run read it short', () => {
    const cells = mapCells([t4], { disk: 0, files: [] }, plan, 1000 + 2 * 272 + 50);
    assert.deepEqual(cells.map((cell) => cell.kind), ['data', 'data', 'absent']);
  });
});

describe('names as shown', () => {
  test('control characters as d88info writes them, an empty disk name as "(no name)"', () => {
    for (const [name, shown] of [['', '(no name)'], ['GAME\u0003', 'GAME\\x03'], ['\u007f\u009b', '\\x7F\\xC2\\x9B'],
      ['データ', 'データ']]) {
      assert.equal(diskName({ name }), shown);
    }
    assert.equal(escapeControls('a\tb'), 'a\\x09b');
    // A name of bytes and the text those bytes stand for stay apart.
    assert.equal(memberName('bad\u00ff1.d88', 'bytes'), 'bad\\xFF1.d88');
    assert.equal(memberName('bad\u00ff1.d88', 'utf-8'), 'bad\u00ff1.d88');
    assert.equal(memberName('x\u009b.d88', 'utf-8'), 'x\\xC2\\x9B.d88');
  });
});

describe('the command shown', () => {
  // Each word as the page writes it, read back by bash as a user's paste is.
  test("a name as a shell reads it back: control bytes in $'...', quotes, backslashes, Japanese, a space", () => {
    const names = [['plain.d88', 'plain.d88'], ['データ 0.d88', "'データ 0.d88'"], ["it's.d88", "'it'\\''s.d88'"],
      ['a\u0001b.d88', "$'a\\x01b.d88'"], ["c'\\\u001b[1m.d88", "$'c\\'\\\\\\x1B[1m.d88'"],
      ['x\u009b\u007f.d88', "$'x\\xC2\\x9B\\x7F.d88'"], ['line\nbreak\t.d88', "$'line\\x0Abreak\\x09.d88'"],
      ['images/\u0003', "$'images/\\x03'"], ['end\n', "$'end\\x0A'"], ['', "''"]];
    for (const [name, word] of names) assert.equal(shellWord(name), word, JSON.stringify(name));
    const script = names.map(([, word]) => `printf '%s\\0' ${word}`).join('\n');
    const read = execFileSync('bash', ['-c', script], { env: { LC_ALL: 'C.UTF-8' } }).toString('utf8').split('\0');
    assert.deepEqual(read.slice(0, -1), names.map(([name]) => name));
  });
});

describe('what the programs wrote, read', () => {
  test('d88info\'s documents of an archive: each member, and the archive\'s own failure, a colon in a name', () => {
    const text = '{"file": "a.zip", "member": "a: b.d88", "member_encoding": "utf-8", "error": "ZIP bad CRC"}\n' +
      '{"file": "a.zip", "member": "x.txt", "skipped": "not a D88 image"}\n' +
      '{"file": "a.zip", "member": "c.d88", "size": 10, "disks": [\n  {"index": 0}\n]}\n' +
      '{"file": "a.zip", "member": null, "error": "truncated"}\n';
    const members = archiveMembers(jsonDocuments(new TextEncoder().encode(text)));
    assert.equal(members[0].encoding, 'utf-8');
    assert.deepEqual(members.map(({ member, error, skipped, report }) => [member, error ?? skipped ?? report.size]),
      [['a: b.d88', 'ZIP bad CRC'], ['x.txt', 'not a D88 image'], ['c.d88', 10], [null, 'truncated']]);
    assert.deepEqual(jsonDocuments(new TextEncoder().encode(' \n')), []);
  });

  test('the files in the order d88cut wrote them, a path written twice where it was first written', () => {
    const files = [['b/BIOS'], ['MA000'], ['BIOS'], ['zz'], ['a/BIOS']].map(([path]) => [path, null]);
    assert.deepEqual(inCutOrder(files, ['BIOS', 'MA000', 'a/BIOS', 'BIOS', 'b/BIOS']).map(([path]) => path),
      ['BIOS', 'MA000', 'a/BIOS', 'b/BIOS', 'zz']);
  });

  test('a track folded onto an earlier one gives that one\'s records, repeated records each their own', () => {
    const record = (r, offset, extra = {}) => ({ c: 0, h: 0, r, n: 1, status: 0, deleted_mark: 0, offset,
      data_length: 256, ...extra });
    const report = { disks: [{ index: 0, tracks: [
      { track: 0, records: [record(1, 1000), record(2, 1272, { repeat: 2 })] },
      { track: 1, same_as: { disk: 0, track: 0, record: 2, count: 2 }, records: [record(9, 5000)] },
      { track: 2, same_as: { disk: 0, track: 7 } },
    ] }] };
    const tracks = diskTracks(report, 0);
    assert.deepEqual(tracks.map((t) => t.records.map((r) => `${r.r}@${r.offset}`)),
      [['1@1000', '2@1272', '2@1544'], ['2@1272', '2@1544', '9@5000'], []]);
  });
});

describe('the zip writer', () => {
  test('a stored zip that another unzipper reads back whole, its names in UTF-8', () => {
    const files = [['BIOS', new Uint8Array([1, 2, 3])], ['ソフト/disk-00/MA000', new Uint8Array(3000).fill(0xe5)],
      ['empty', new Uint8Array(0)]];
    const zip = storedZip(files, new Date(2024, 4, 17, 12, 34, 56));
    const read = JSON.parse(execFileSync('python3', ['-c', `
import io, json, sys, zipfile
z = zipfile.ZipFile(io.BytesIO(sys.stdin.buffer.read()))
assert z.testzip() is None
print(json.dumps([[i.filename, list(z.read(i)), i.date_time] for i in z.infolist()]))
`], { input: zip }).toString());
    assert.deepEqual(read.map(([name, bytes]) => [name, bytes]), files.map(([name, bytes]) => [name, [...bytes]]));
    assert.deepEqual(read[0][2], [2024, 5, 17, 12, 34, 56]);
    assert.equal(crc32(new TextEncoder().encode('123456789')), 0xcbf43926);
  });
});
