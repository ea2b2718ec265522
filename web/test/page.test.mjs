// The page in a real browser: Debian's chromium driven by playwright-core.
// The built site is served on a loopback port; every image is also given to
// the native d88info and d88cut, and the page must show and write the same.
//
// Environment (set by the web build's ctest): D88_SITE (the built site),
// D88_NATIVE (a native build folder with d88cut, d88info and the image
// writers), D88_ARTIFACTS (where images, downloads and screenshots go).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { findChromium, serve } from './harness.mjs';

const site = process.env.D88_SITE;
const native = process.env.D88_NATIVE;
const artifacts = process.env.D88_ARTIFACTS;
assert.ok(site && native && artifacts, 'set D88_SITE, D88_NATIVE and D88_ARTIFACTS');
const tool = (folder, name) => path.join(native, folder, name);
const kBuildNative = `the page is compared with the native programs of ${native}: build them with ` +
  '"cmake --workflow --preset test" (as scripts/test.sh does), or configure the web build with ' +
  '-DD88CUT_NATIVE_DIR=FOLDER naming a native build folder that has them';
for (const program of [tool('d88cut', 'd88cut'), tool('d88info', 'd88info'),
  tool('builder', 'make_demo_image'), tool('bench', 'make_bench_image')]) {
  assert.ok(fs.existsSync(program), `${program} is missing: ${kBuildNative}`);
}
// A native program run as spawnSync runs it; one that cannot run (gone
// since, or not a program of this machine) fails the test with a sentence,
// never later on its missing output.
function runNative(folder, name, args, { shellWords = null, ...options } = {}) {
  // shellWords, when given, are the arguments as bash reads them.
  const run = shellWords === null ? spawnSync(tool(folder, name), args, options)
    : spawnSync('bash', ['-c', `exec "$0" ${shellWords}`, tool(folder, name)], options);
  if (run.error || run.signal) {
    assert.fail(`${tool(folder, name)} could not run (${run.error?.message ?? `ended by ${run.signal}`}): ` +
      kBuildNative);
  }
  return run;
}

// The site's files the page loads: all but the licences, which it links to.
const pageFiles = () => fs.readdirSync(site).filter((name) => name !== 'licenses');

const images = path.join(artifacts, 'images');
const kUnlabelled = 'データ 0.d88';
const kControlName = 'a\x01b.d88'; // a file name with a control byte
const downloads = path.join(artifacts, 'downloads');

// ---- the images ----

const kDiskSizeOffset = 0x1c;
const kWriteProtectOffset = 0x1a;
const diskSizeAt = (bytes, offset) => bytes.readUInt32LE(offset + kDiskSizeOffset);
const trackOffset = (bytes, disk, track) => bytes.readUInt32LE(disk + 0x20 + 4 * track);

function writeImages() {
  fs.rmSync(artifacts, { recursive: true, force: true });
  fs.mkdirSync(images, { recursive: true });
  fs.mkdirSync(downloads);
  const demo = path.join(images, 'demo.d88');
  execFileSync(tool('builder', 'make_demo_image'), [demo]);
  const bench = path.join(images, 'bench64.d88');
  execFileSync(tool('bench', 'make_bench_image'), [bench]);
  const demoBytes = fs.readFileSync(demo);
  const benchBytes = fs.readFileSync(bench);
  const firstSize = diskSizeAt(demoBytes, 0);
  // Disk 0 of the demo alone: no label; a name that is neither ASCII nor one
  // word, as the user's files may be named.
  // Its disk name, too, in Japanese: "データ" in Shift_JIS, NUL-padded.
  const unlabelled = Buffer.from(demoBytes.subarray(0, firstSize));
  unlabelled.fill(0, 0, 17);
  Buffer.from([0x83, 0x66, 0x81, 0x5b, 0x83, 0x5e]).copy(unlabelled, 0);
  fs.writeFileSync(path.join(images, kUnlabelled), unlabelled);
  // The benchmark's first two disks: both labelled, their files differ.
  const twoSize = diskSizeAt(benchBytes, 0) + diskSizeAt(benchBytes, diskSizeAt(benchBytes, 0));
  fs.writeFileSync(path.join(images, 'two-disks.d88'), benchBytes.subarray(0, twoSize));
  // The labelled disk cut off inside track 70: MA001 runs from track 69 into
  // it and comes out short, the files after it are absent.
  const labelled = demoBytes.subarray(firstSize, 2 * firstSize);
  const cutAt = trackOffset(labelled, 0, 70) + 3 * (16 + 256) + 100;
  fs.writeFileSync(path.join(images, 'short.d88'), labelled.subarray(0, cutAt));
  // The labelled disk with BIOS's first sector (track 0, the fifth record)
  // flagged with a data CRC error by the controller that imaged it.
  const flagged = Buffer.from(labelled);
  flagged[trackOffset(flagged, 0, 0) + 4 * (16 + 256) + 8] = 0xb0;
  fs.writeFileSync(path.join(images, 'flagged.d88'), flagged);
  // The labelled disk with track 12's entry pointing at track 11's records:
  // d88info's --sectors gives track 12 as the same records as track 11.
  const shared = Buffer.from(labelled);
  shared.writeUInt32LE(shared.readUInt32LE(0x20 + 4 * 11), 0x20 + 4 * 12);
  fs.writeFileSync(path.join(images, 'shared.d88'), shared);
  fs.writeFileSync(path.join(images, 'notes.txt'), 'These are notes about my disks, not a disk image.\n');
  // One disk more than are read: the 64 of the benchmark, then the demo's first.
  fs.writeFileSync(path.join(images, 'sixty-five.d88'), Buffer.concat([benchBytes, demoBytes.subarray(0, firstSize)]));
  // Over 64 MiB, more than is read ahead for the table: the 64 disks of the
  // benchmark, then as much again and a few bytes, which only the hashes
  // read.
  fs.writeFileSync(path.join(images, 'large.d88'), Buffer.concat([benchBytes, benchBytes, Buffer.alloc(777, 0xe5)]));
  // The labelled disk cut off after track 0's third record: none of the
  // files' sectors is on it.
  fs.writeFileSync(path.join(images, 'tiny.d88'), labelled.subarray(0, trackOffset(labelled, 0, 0) + 3 * (16 + 256)));
  writeArchives();
  writeFormatImages(labelled);
  writeMapImages();
  writeLargeArchive();
  // The labelled disk named "GAME" and a control byte, 0x03.
  const named = Buffer.from(labelled);
  named.fill(0, 0, 17);
  Buffer.from('GAME\x03').copy(named, 0);
  fs.writeFileSync(path.join(images, 'control.d88'), named);
  fs.writeFileSync(path.join(images, kControlName), named);
  writeLists(named);
}

// Lists of known dumps, in both forms, from the native d88info's hashes:
// whole.dat (a datafile) knows the demo whole by SHA-1 and the unlabelled
// disk by CRC32 and size alone; disks.xml (a software list) knows the two
// disks of two-disks.d88 one by one, and control.d88's disk with its
// write-protect byte set the other way. broken.xml is not well-formed;
// problems.dat has four entries it cannot use and one it can, the first
// disk of two-disks.d88.
function writeLists(control) {
  const hashes = (name) => nativeInfo(name).json;
  const rom = (name, hash, { crcOnly = false } = {}) => `<rom name="${name}" size="${hash.size}" crc="${hash.crc32}"` +
    (crcOnly ? '/>' : ` sha1="${hash.sha1}"/>`);
  const demo = hashes('demo.d88');
  const unlabelled = hashes(kUnlabelled);
  const two = hashes('two-disks.d88');
  const flipped = Buffer.from(control);
  flipped[kWriteProtectOffset] = flipped[kWriteProtectOffset] === 0 ? 0x10 : 0;
  fs.writeFileSync(path.join(images, 'flipped.d88'), flipped);
  const flip = hashes('flipped.d88');
  fs.rmSync(path.join(images, 'flipped.d88'));
  fs.writeFileSync(path.join(images, 'whole.dat'), `<?xml version="1.0"?>
<datafile><header><name>Mine</name></header>
<game name="Demo">${rom('demo.d88', demo.hash)}</game>
<game name="データ">${rom('data.d88', unlabelled.disks[0].hash, { crcOnly: true })}</game>
</datafile>
`);
  const part = (name, hash) => `<part name="flop"><dataarea name="flop">${rom(name, hash)}</dataarea></part>`;
  fs.writeFileSync(path.join(images, 'disks.xml'), `<?xml version="1.0"?>
<softwarelist name="pc88">
<software name="pair"><description>Pair</description>
${part('pair (disk 1).d88', two.disks[0].hash)}
${part('pair (disk 2).d88', two.disks[1].hash)}</software>
<software name="flip">${part('flip.d88', flip.disks[0].hash)}</software>
</softwarelist>
`);
  fs.writeFileSync(path.join(images, 'broken.xml'), '<datafile>\n<game name="a">\n</datafile>\n');
  fs.writeFileSync(path.join(images, 'problems.dat'), `<datafile>
<game name="Bad"><rom name="x.d88" crc="12345678"/><rom name="y.d88" size="1"/>
<rom size="2" crc="00000000"/><rom name="z.d88" size="q" crc="1"/></game>
<game name="Good">${rom('good.d88', two.disks[0].hash)}</game>
</datafile>
`);
}

// A one-disk D88 image built here: tracks maps a linear track to its
// records ({ c, h, r, n, data, status }), in file order.
function buildImage(tracks) {
  const kHeader = 0x2b0;
  const parts = [];
  const offsets = new Array(164).fill(0);
  let at = kHeader;
  for (const [track, records] of [...tracks].sort((a, b) => a[0] - b[0])) {
    offsets[track] = at;
    for (const { c, h, r, n = 1, data, status = 0 } of records) {
      const head = Buffer.alloc(16);
      head.set([c, h, r, n]);
      head.writeUInt16LE(records.length, 4);
      head[8] = status;
      head.writeUInt16LE(data.length, 14);
      parts.push(head, data);
      at += 16 + data.length;
    }
  }
  const header = Buffer.alloc(kHeader);
  header.writeUInt32LE(at, 0x1c);
  offsets.forEach((offset, i) => header.writeUInt32LE(offset, 0x20 + 4 * i));
  return Buffer.concat([header, ...parts]);
}

// The shape of many real disks: 80 tracks of 16 sectors of 256 bytes (R
// 1-16), each sector's bytes telling its place. The runs that reach R 17 or
// R 18 stop there: MB001 (track 66 R 15 on) reads R 15 and R 16 alone.
// With change(tracks) making it a short record or a missing sector.
function sixteenSectorImage(change = () => {}) {
  const tracks = new Map();
  for (let t = 0; t < 80; ++t) {
    tracks.set(t, Array.from({ length: 16 }, (_, i) => ({ c: t >> 1, h: t & 1, r: i + 1,
      data: Buffer.alloc(256, (t * 16 + i) & 0xff) })));
  }
  change(tracks);
  return buildImage(tracks);
}

// A zip of 10,000 members: the demo's labelled disk, then 9,999 text
// files; and one of 140,000 text files, more than a call takes arguments.
function writeLargeArchive() {
  execFileSync('python3', ['-c', `
import sys, zipfile
folder = sys.argv[1]
demo = open(folder + '/demo.d88', 'rb').read()
first = int.from_bytes(demo[0x1c:0x20], 'little')
with zipfile.ZipFile(folder + '/many.zip', 'w', zipfile.ZIP_STORED) as z:
    z.writestr('disk.d88', demo[first:])
    for i in range(9999):
        z.writestr('notes/%04d.txt' % i, 'note %d\\n' % i)
with zipfile.ZipFile(folder + '/huge.zip', 'w', zipfile.ZIP_STORED) as z:
    for i in range(140000):
        z.writestr('n/%06d.txt' % i, 'x')
`, images]);
}

function writeMapImages() {
  fs.writeFileSync(path.join(images, 'sixteen.d88'), sixteenSectorImage());
  // Track 67 R 1 holds 100 bytes: MB002-MB004 on 67 R 3 on read whole, and
  // on 18-sector tracks MB001 would end there, short.
  fs.writeFileSync(path.join(images, 'short-record.d88'), sixteenSectorImage((tracks) => {
    for (const t of [66, 67]) {
      tracks.set(t, Array.from({ length: 18 }, (_, i) => ({ c: t >> 1, h: t & 1, r: i + 1,
        data: Buffer.alloc(t === 67 && i === 0 ? 100 : 256, i) })));
    }
  }));
  // 164 tracks of 1,000 empty records each: far more cells than any real
  // disk, more than a call takes arguments.
  fs.writeFileSync(path.join(images, 'dense.d88'), buildImage(new Map(Array.from({ length: 164 }, (_, t) =>
    [t, Array.from({ length: 1000 }, (_, i) => ({ c: t >> 1, h: t & 1, r: (i % 255) + 1, data: Buffer.alloc(0) }))]))));
  // Track 72 without R 3: MA008 (R 3 on) reads nothing, MA007 (R 1-2) whole.
  fs.writeFileSync(path.join(images, 'missing-sector.d88'), sixteenSectorImage((tracks) => {
    tracks.set(72, tracks.get(72).filter((record) => record.r !== 3));
  }));
}

// The records of each present track of the one-disk D88 image disk:
// [{ track, records: [{ c, h, r, n, data }] }].
function d88Tracks(disk) {
  const tracks = [];
  for (let t = 0; t < 164; ++t) {
    let at = trackOffset(disk, 0, t);
    if (at === 0) continue;
    const records = [];
    for (let i = 0, count = 1; i < count; ++i) {
      count = disk.readUInt16LE(at + 4);
      const length = disk.readUInt16LE(at + 14);
      records.push({ c: disk[at], h: disk[at + 1], r: disk[at + 2], n: disk[at + 3],
        data: disk.subarray(at + 16, at + 16 + length) });
      at += 16 + length;
    }
    tracks.push({ track: t, records });
  }
  return tracks;
}

// The labelled disk as other formats hold it, written from its records:
// an IMD (its IDs; BIOS's first sector, track 0 R 5, with a deleted mark);
// an FDI (its sectors' bytes alone, 80 x 2 x 18 of 256, after a header of
// 4096 bytes); the same bytes without the header, a raw dump whose size
// fits two geometries; and a zip of the FDI and the FDI cut short.
function writeFormatImages(labelled) {
  const tracks = d88Tracks(labelled);
  const imd = [Buffer.from('IMD 1.18: 25/12/2026 12:00:00\r\nthe labelled disk\x1a', 'latin1')];
  for (const { track, records } of tracks) {
    imd.push(Buffer.from([5, track >> 1, track & 1, records.length, records[0].n, ...records.map((record) => record.r)]));
    for (const { r, data } of records) imd.push(Buffer.from([track === 0 && r === 5 ? 3 : 1]), data);
  }
  fs.writeFileSync(path.join(images, 'disk.imd'), Buffer.concat(imd));
  const sectors = Buffer.concat(tracks.flatMap(({ records }) => records.map((record) => record.data)));
  const fdiHeader = Buffer.alloc(4096);
  [0, 0x30, 4096, sectors.length, 256, 18, 2, 80].forEach((value, i) => fdiHeader.writeUInt32LE(value, 4 * i));
  fs.writeFileSync(path.join(images, 'disk.fdi'), Buffer.concat([fdiHeader, sectors]));
  fs.writeFileSync(path.join(images, 'disk.img'), sectors);
  execFileSync('python3', ['-c', `
import sys, zipfile
folder = sys.argv[1]
fdi = open(folder + '/disk.fdi', 'rb').read()
with zipfile.ZipFile(folder + '/formats.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('a.fdi', fdi)
    z.writestr('cut.fdi', fdi[:5000])
`, images]);
}

const testdata = new URL('../../input/testdata/', import.meta.url).pathname;

// Archives, by python3's zipfile: games.zip (the demo deflated, a text
// file, the two-disk image stored in a folder); notes.zip (a text file
// alone); unlabelled.zip (the demo's unlabelled disk twice, u1.d88 and
// sub/u2.d88); damaged.zip (the labelled
// disk, then the demo with a byte of its data changed: its CRC fails).
// The LZH fixture as it is (its member's name has a CP932 extension, ①),
// and renamed to ソフト.d88 (Shift_JIS 83 5C 83 74 83 67), which the page's
// Shift_JIS decodes.
function writeArchives() {
  execFileSync('python3', ['-c', `
import sys, zipfile
folder = sys.argv[1]
demo = open(folder + '/demo.d88', 'rb').read()
two = open(folder + '/two-disks.d88', 'rb').read()
with zipfile.ZipFile(folder + '/games.zip', 'w') as z:
    z.writestr('a.d88', demo, zipfile.ZIP_DEFLATED)
    z.writestr('readme.txt', 'The disks of my games.\\n', zipfile.ZIP_DEFLATED)
    z.writestr('disks/b.d88', two, zipfile.ZIP_STORED)
with zipfile.ZipFile(folder + '/notes.zip', 'w') as z:
    z.writestr('notes.txt', 'No disk in here.\\n')
first = int.from_bytes(demo[0x1c:0x20], 'little')
with zipfile.ZipFile(folder + '/unlabelled.zip', 'w') as z:
    z.writestr('u1.d88', demo[:first])
    z.writestr('sub/u2.d88', demo[:first])
with zipfile.ZipFile(folder + '/damaged.zip', 'w', zipfile.ZIP_STORED) as z:
    z.writestr('good.d88', demo[first:])
    z.writestr('bad.d88', demo)
    bad = z.getinfo('bad.d88')
raw = bytearray(open(folder + '/damaged.zip', 'rb').read())
raw[bad.header_offset + 30 + len(bad.filename) + len(bad.extra) + 100000] ^= 0xFF
open(folder + '/damaged.zip', 'wb').write(raw)
`, images]);
  fs.copyFileSync(path.join(testdata, 'shift_jis_name.lzh'), path.join(images, 'cp932.lzh'));
  // A zip of the labelled disk whose member is named ソフト①.d88 in CP932
  // bytes, without the UTF-8 mark, as Japanese Windows writes them.
  execFileSync('python3', ['-c', `
import sys, zipfile
folder = sys.argv[1]
demo = open(folder + '/demo.d88', 'rb').read()
first = int.from_bytes(demo[0x1c:0x20], 'little')
with zipfile.ZipFile(folder + '/cp932.zip', 'w') as z:
    z.writestr('XXXXXXXX.d88', demo[first:])
raw = open(folder + '/cp932.zip', 'rb').read()
open(folder + '/cp932.zip', 'wb').write(raw.replace(b'XXXXXXXX.d88', bytes.fromhex('835c837483678740') + b'.d88'))
`, images]);
  execFileSync('python3', [path.join(testdata, 'rename_lzh_member.py'), path.join(testdata, 'shift_jis_name.lzh'),
    path.join(images, 'kana.lzh'), '835c83748367', '2e643838']);
  // The two-disk demo and a text file under names not in UTF-8: a zip's
  // member in Shift_JIS bytes without the UTF-8 mark (ソフト.d88), a tar's
  // member named by bytes no charset decodes.
  execFileSync('python3', ['-c', `
import sys, tarfile, zipfile, io
folder = sys.argv[1]
demo = open(folder + '/demo.d88', 'rb').read()
with zipfile.ZipFile(folder + '/sjis-two.zip', 'w') as z:
    z.writestr('readme.txt', 'notes')
    z.writestr('XXXXXX.d88', demo)
raw = open(folder + '/sjis-two.zip', 'rb').read()
open(folder + '/sjis-two.zip', 'wb').write(raw.replace(b'XXXXXX.d88', bytes.fromhex('835c83748367') + b'.d88'))
with tarfile.open(folder + '/bytes.tar', 'w', format=tarfile.USTAR_FORMAT, encoding='latin-1') as t:
    for name, data in (('readme.txt', b'notes'), (bytes.fromhex('a0fdfeff').decode('latin-1') + "1'.d88", demo)):
        info = tarfile.TarInfo(name)
        info.size = len(data)
        t.addfile(info, io.BytesIO(data))
`, images]);
}

// The documents of native d88info --json on an archive, one per member, and
// its standard error's lines.
function nativeMembers(name) {
  const run = runNative('d88info', 'd88info', ['--json', '--hash', name], { cwd: images });
  return { status: run.status, documents: run.stdout.toString().split(/\n(?=\{)/).map((text) => JSON.parse(text)),
    stderr: run.stderr.toString().split('\n').filter((line) => line) };
}

function nativeInfo(name) {
  const run = runNative('d88info', 'd88info', ['--json', '--hash', name], { cwd: images });
  return { status: run.status, json: run.status === 0 ? JSON.parse(run.stdout.toString()) : null,
    stderr: run.stderr.toString() };
}

// d88cut run as the page runs it: in a fresh folder holding the image (or
// each of several) under its own name, or at the path given (images/NAME:
// the image NAME in a folder images/, which goes once the run is over),
// with args (the images' paths among them). Returns its output and the
// files it wrote.
let nativeRuns = 0;
// An argument may be a Buffer, bytes that are no UTF-8: the run is then
// given them by bash, every byte written \xHH.
function nativeCut(name, args) {
  const folder = path.join(artifacts, `native-${++nativeRuns}`);
  fs.mkdirSync(folder);
  const names = Array.isArray(name) ? name : [name];
  for (const each of names) {
    fs.mkdirSync(path.dirname(path.join(folder, each)), { recursive: true });
    fs.symlinkSync(path.join(images, path.basename(each)), path.join(folder, each));
  }
  const run = args.some(Buffer.isBuffer)
    ? runNative('d88cut', 'd88cut', [], { cwd: folder, shellWords: args.map(bashWord).join(' ') })
    : runNative('d88cut', 'd88cut', args, { cwd: folder });
  for (const each of names) fs.unlinkSync(path.join(folder, each));
  for (const each of names) {
    if (each.includes('/')) fs.rmSync(path.join(folder, each.split('/')[0]), { recursive: true, force: true });
  }
  return { status: run.status, stdout: decodeLines(run.stdout), stderr: decodeLines(run.stderr),
    files: filesUnder(folder) };
}

const utf8 = new TextDecoder('utf-8', { fatal: true });
const shiftJis = new TextDecoder('shift_jis');
function decodeLines(bytes) {
  const lines = [];
  let start = 0;
  for (let i = 0; i < bytes.length; ++i) {
    if (bytes[i] !== 10) continue;
    const line = bytes.subarray(start, i);
    try {
      lines.push(utf8.decode(line));
    } catch {
      lines.push(shiftJis.decode(line));
    }
    start = i + 1;
  }
  return lines;
}

// Every file under folder: relative path -> bytes.
function filesUnder(folder, prefix = '') {
  const files = new Map();
  for (const name of fs.readdirSync(folder).sort()) {
    const full = path.join(folder, name);
    if (fs.statSync(full).isDirectory()) {
      for (const [p, b] of filesUnder(full, `${prefix}${name}/`)) files.set(p, b);
    } else {
      files.set(`${prefix}${name}`, fs.readFileSync(full));
    }
  }
  return files;
}

// The zip's entries by an unzipper that is not the page's zip writer.
function unzip(zipPath) {
  const folder = `${zipPath}.d`;
  execFileSync('python3', ['-c', 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])',
    zipPath, folder]);
  return filesUnder(folder);
}

function assertSameFiles(actual, expected) {
  assert.deepEqual([...actual.keys()], [...expected.keys()]);
  for (const [name, bytes] of expected) {
    assert.ok(Buffer.compare(actual.get(name), bytes) === 0, `${name} differs from native d88cut's`);
  }
}

// ---- the server and the browser ----

let server;
let origin;
let browser;
const requests = [];

before(async () => {
  writeImages();
  server = await serve(site);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  // Nothing but the page's own files was asked for.
  assert.ok(requests.includes(`${origin}/d88.wasm`), 'the requests were recorded');
  // blob: and data: URLs are the page's own bytes, never sent anywhere.
  const foreign = requests.filter((url) => !url.startsWith(`${origin}/`) && !/^(blob|data):/.test(url));
  assert.deepEqual(foreign, []);
});

// A fresh page, loaded, then cut off from the network: the rest must work.
// With returning, reloaded first once its service worker keeps the site, as
// a returning user has it: cross-origin isolated.
async function openPage(viewport = { width: 1200, height: 900 }, { returning = false } = {}) {
  const context = await browser.newContext({ viewport, acceptDownloads: true });
  context.on('request', (request) => requests.push(request.url()));
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(`${origin}/`);
  await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  // Offline once the service worker keeps the site's files.
  await page.waitForSelector('body[data-offline="ready"]', { state: 'attached' });
  if (returning) {
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
  }
  assert.equal(await page.evaluate(() => self.crossOriginIsolated), returning);
  await context.setOffline(true);
  return { page, context, errors };
}

// Every task of the page's main thread over 50 ms from here on, as the
// browser times them, into window.longTasks (their durations).
const watchLongTasks = (page) => page.evaluate(() => {
  window.longTasks = [];
  new PerformanceObserver((list) => { for (const entry of list.getEntries()) window.longTasks.push(entry.duration); })
    .observe({ type: 'longtask', buffered: false });
});

// The report comes in two steps: the disks' table (data-report-ms), then
// the hashes and matches of every image given (data-complete-ms).
const forgetReportTimes = (page) => page.evaluate(() => {
  delete document.body.dataset.reportMs;
  delete document.body.dataset.completeMs;
});
const reportComplete = (page) => page.waitForSelector('body[data-complete-ms]', { state: 'attached' });

// From now on the worker's second run of each image (its hashes) is held
// back, in window.heldRuns, until the test lets it go (heldRuns.shift()()).
const holdHashRuns = (page) => page.evaluate(() => {
  const post = Worker.prototype.postMessage;
  window.heldRuns = [];
  Worker.prototype.postMessage = function holding(message, transfer) {
    if (message?.method === 'report') window.heldRuns.push(() => post.call(this, message, transfer));
    else post.call(this, message, transfer);
  };
});

async function chooseImage(page, name) {
  await forgetReportTimes(page);
  await page.setInputFiles('#file', path.join(images, name));
  await reportComplete(page);
}

// As a user drags a file from the desktop onto the drop zone.
async function dropImage(page, name) {
  await forgetReportTimes(page);
  const bytes = fs.readFileSync(path.join(images, name)).toString('base64');
  const transfer = await page.evaluateHandle(([data, fileName]) => {
    const raw = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const dt = new DataTransfer();
    dt.items.add(new File([raw], fileName));
    return dt;
  }, [bytes, name]);
  await page.dispatchEvent('#drop', 'dragover', { dataTransfer: transfer });
  await page.dispatchEvent('#drop', 'drop', { dataTransfer: transfer });
  await reportComplete(page);
}

// As a user drops several files at once (or one); does not wait.
async function dropFiles(page, names) {
  const files = names.map((name) => [fs.readFileSync(path.join(images, name)).toString('base64'), name]);
  const transfer = await page.evaluateHandle((list) => {
    const dt = new DataTransfer();
    for (const [data, fileName] of list) {
      dt.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], fileName));
    }
    return dt;
  }, files);
  await page.dispatchEvent('#drop', 'dragover', { dataTransfer: transfer });
  await page.dispatchEvent('#drop', 'drop', { dataTransfer: transfer });
}

// Waits until the page shows the images given for the nth time.
async function waitForGiving(page, count) {
  await page.waitForSelector(`body[data-generation="${count}"]`, { state: 'attached' });
}

const axeSource = fs.readFileSync(new URL('../node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');

// axe-core finds no violation of impact serious or critical in the page as
// it stands (state names it in the message).
async function assertAccessible(page, state) {
  // Evaluated as the debugger does, which the page's policy does not stop.
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axeSource);
  const { passed, violations } = await page.evaluate(async () => {
    const results = await window.axe.run(document);
    return { passed: results.passes.length,
      violations: results.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .map((v) => `${v.impact} ${v.id}: ${v.nodes.map((node) => node.target.join(' ')).join(', ')}`) };
  });
  assert.ok(passed > 0, `axe-core checked nothing in state "${state}"`);
  assert.deepEqual(violations, [], `axe-core in state "${state}"`);
}

// Opens the map of disk index and returns its cells as
// { track, row, kind, file }.
async function mapCells(page, index) {
  await page.click(`details.disk-map[data-disk="${index}"] summary`);
  await page.waitForSelector(`details.disk-map[data-disk="${index}"][data-drawn="true"]`, { state: 'attached' });
  return page.$$eval(`details.disk-map[data-disk="${index}"] svg rect`, (rects) => rects.map((rect) => ({
    track: Number(rect.dataset.track), row: Number(rect.dataset.row), kind: rect.dataset.kind,
    file: rect.dataset.file ?? null })));
}

async function tableRows(page) {
  return page.$$eval('#disks tbody tr', (rows) => rows.map((row) =>
    Object.fromEntries([...row.cells].map((cell) => [cell.dataset.label, cell.innerText.trim()]))));
}

function expectedRow(disk) {
  const hex = `0x${disk.media_type.toString(16).toUpperCase().padStart(2, '0')}`;
  const media = disk.media_name ? `${hex} (${disk.media_name})` : hex;
  return {
    'Disk': String(disk.index),
    'Name': disk.name === '' ? '(no name)' : disk.name,
    'Media': disk.write_protected ? `${media}, write-protected` : media,
    'Size (bytes)': String(disk.disk_size),
    'Tracks': `${disk.tracks_present} of ${disk.track_entries ?? 164}`,
    'Sectors': String(disk.sectors),
    'Label': disk.labelled ? 'yes' : `no: ${disk.reason}`,
    'Notes': disk.notes.length ? disk.notes.map((note) => note.text).join('\n') : 'none',
  };
}

// What the native d88info --dat says of name (of its member, when given)
// against lists: its lines of matches, the image's first.
function nativeMatches(name, lists, member = null) {
  const args = [...lists.flatMap((list) => ['--dat', list]), ...(member ? [`--member=${member}`] : []), name];
  const run = spawnSync(tool('d88info', 'd88info'), args, { cwd: images });
  assert.equal(run.status, 0, run.stderr.toString());
  return run.stdout.toString().split('\n').filter((line) => /^( {2})?(known|unknown|partly known)\b/.test(line))
    .map((line) => line.trim());
}

// The matches the page shows for the report shown, the whole file's first,
// once it is the report against the lists given last.
async function shownMatches(page) {
  const version = await page.getAttribute('body', 'data-lists-version');
  await page.waitForSelector(`#report[data-lists-version="${version}"]`, { state: 'attached' });
  const whole = (await page.textContent('#report-match')).replace(/^Against the lists of known dumps, the whole file: /, '');
  return [whole, ...(await tableRows(page)).map((row) => row['Known dump'])];
}

async function listedImages(page) {
  return page.$$eval('#image-list button', (buttons) => buttons.map((b) => b.textContent));
}

async function assertReportMatches(page, name) {
  const info = nativeInfo(name);
  assert.equal(info.status, 0, info.stderr);
  assert.deepEqual(await tableRows(page), info.json.disks.map(expectedRow));
  return info.json;
}

// Sets the form as a user would with the keyboard-reachable controls.
// The folder per disk last: the page sets it by default from the others.
async function setChoices(page, { perDisk = false, disk = null, every = false }) {
  if (disk === null) {
    await page.check('input[name=disks][value=all]');
  } else {
    await page.selectOption('#disk-choice', String(disk));
    await page.check('#disks-one');
  }
  await page.check(every ? 'input[name=mode][value=every]' : 'input[name=mode][value=label]');
  await page.setChecked('#per-disk', perDisk);
}

// Clicks Cut and waits until the page shows that cut.
async function cutInPage(page, button = '#cut-button') {
  const before = Number(await page.getAttribute('body', 'data-cuts') ?? 0);
  await page.click(button);
  await page.waitForSelector(`body[data-cuts="${before + 1}"]`, { state: 'attached' });
}

// An argument, a string or a Buffer of bytes, as bash reads it back.
const bashWord = (arg) => (Buffer.isBuffer(arg) ? `$'${[...arg].map((byte) => `\\x${byte.toString(16)}`).join('')}'`
  : `'${arg.replaceAll("'", "'\\''")}'`);

// The words bash reads in command, each as bytes.
const shellWords = (command) => execFileSync('bash', ['-c', `printf '%s\\0' ${command}`]).toString('latin1')
  .split('\0').slice(0, -1).map((word) => Buffer.from(word, 'latin1'));

// Cuts in the page and with the native d88cut run with args, which must be
// the arguments the page says it runs (a Buffer for one of bytes that are
// no UTF-8, as a shell gives them to d88cut when the command is pasted).
async function cutAndCompare(page, name, args, { all = false } = {}) {
  const word = (arg) => (/^[\w@%+=:,./-]+$/.test(arg) ? arg : `'${arg}'`);
  const command = await page.textContent(all ? '#command-all' : '#command');
  if (args.some(Buffer.isBuffer)) {
    assert.deepEqual(shellWords(command), ['d88cut', ...args].map((arg) => Buffer.from(arg)));
  } else {
    assert.equal(command, ['d88cut', ...args].map(word).join(' '));
  }
  await cutInPage(page, all ? '#cut-all-button' : '#cut-button');
  const expected = nativeCut(name, args);
  const shown = async (cls) => page.$$eval(`#output .${cls}`, (spans) =>
    spans.flatMap((span) => span.textContent.replace(/\n$/, '').split('\n')));
  assert.deepEqual(await shown('stdout'), expected.stdout);
  assert.deepEqual(await shown('stderr'), expected.stderr);
  assert.match(await page.textContent('#exit-status'), new RegExp(`^Exit status ${expected.status}\\b`));
  if (expected.files.size === 0) {
    assert.equal(await page.isVisible('#downloads'), false);
    return expected;
  }
  await page.waitForSelector('#zip[data-ready="true"]');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#zip')]);
  assert.equal(download.suggestedFilename(), all ? 'images.zip' : `${name.replace(/\.[^.]*$/, '')}.zip`);
  const zipPath = path.join(downloads, `${nativeRuns}-${download.suggestedFilename()}`);
  await download.saveAs(zipPath);
  assertSameFiles(unzip(zipPath), expected.files);
  // One file on its own, as the list offers it.
  const last = [...expected.files.keys()].pop();
  // Its folder opened, as a user would when there are many.
  const folder = last.slice(0, last.lastIndexOf('/') + 1);
  if (folder) await page.$eval(`#file-list details[data-folder="${folder}"]`, (group) => { group.open = true; });
  const [single] = await Promise.all([page.waitForEvent('download'),
    page.click(`#file-list a[data-path="${last}"]`)]);
  const singlePath = path.join(downloads, `${nativeRuns}-single`);
  await single.saveAs(singlePath);
  assert.ok(Buffer.compare(fs.readFileSync(singlePath), expected.files.get(last)) === 0);
  return expected;
}

describe('the page', () => {
  test('the demo image dropped: its report, then its 33 files cut by label', async () => {
    const { page, context, errors } = await openPage();
    await dropImage(page, 'demo.d88');
    const report = await assertReportMatches(page, 'demo.d88');
    assert.equal(report.disk_count, 2);
    assert.match(await page.textContent('#report-summary'), /^demo\.d88: 1568096 bytes, 2 disks, 1 labelled\.$/);
    // The hashes of the whole file and of each disk, as d88info --hash gives them.
    const hashText = (hash) => `size ${hash.size}, CRC32 ${hash.crc32}, MD5 ${hash.md5}, SHA-1 ${hash.sha1}`;
    assert.deepEqual(await page.$$eval('#report-hashes li', (items) => items.map((item) => item.textContent)),
      [`The whole file: ${hashText(report.hash)}`, ...report.disks.map((disk) => `Disk ${disk.index}: ${hashText(disk.hash)}`)]);
    await page.screenshot({ path: path.join(artifacts, 'report.png'), fullPage: true });
    await assertAccessible(page, 'a report');

    await setChoices(page, {});
    const cut = await cutAndCompare(page, 'demo.d88', ['demo.d88']);
    assert.equal(cut.files.size, 33);
    // Listed as d88cut cut them.
    const listed = await page.$$eval('#file-list a', (links) => links.map((link) => link.dataset.path));
    assert.deepEqual(listed.slice(0, 4), ['BIOS', 'OPMDRV', 'PSGDRV', 'MA000']);
    // The recognition line reads as Japanese, not as mojibake, from the
    // Shift_JIS bytes d88cut writes to anything but a terminal.
    assert.equal(await page.textContent('#output .stdout'), 'Disk A を認識しました.\n');
    assert.equal(await page.getAttribute('#output .stdout', 'data-encoding'), 'shift_jis');
    await page.screenshot({ path: path.join(artifacts, 'cut.png'), fullPage: true });
    await assertAccessible(page, 'a cut');

    // Mode 1: both disks, the labelled one's files replacing the other's.
    await setChoices(page, { every: true });
    await cutAndCompare(page, 'demo.d88', ['demo.d88', '1']);
    // The unlabelled disk alone: nothing by label, its files in mode 1.
    await setChoices(page, { disk: 0 });
    assert.equal((await cutAndCompare(page, 'demo.d88', ['--disk=0', 'demo.d88'])).files.size, 0);
    // The chosen disk's verdict, and d88cut's pointer to d88info a link to
    // that disk's row of the report.
    assert.equal(await page.textContent('#why-nothing'), 'No file was cut: the disk chosen does not carry the ' +
      `label "RIV3 A-DISK". Why:disk 0 (${report.disks[0].name || '(no name)'}): ${report.disks[0].reason}`);
    assert.equal(await page.textContent('#output .stderr a'), 'd88info demo.d88');
    await page.click('#output .stderr a');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'disk-0');
    await page.click('#why-nothing a');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'disk-0');
    await setChoices(page, { disk: 0, every: true });
    assert.equal((await cutAndCompare(page, 'demo.d88', ['--disk=0', 'demo.d88', '1'])).files.size, 33);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a two-disk image by the file picker: a folder per disk keeps both sets, a chosen disk alone', async () => {
    const { page, context, errors } = await openPage();
    await chooseImage(page, 'two-disks.d88');
    await assertReportMatches(page, 'two-disks.d88');
    await setChoices(page, {});
    const both = await cutAndCompare(page, 'two-disks.d88', ['two-disks.d88']);
    assert.equal(both.stdout.filter((line) => line === 'Disk A を認識しました.').length, 2);

    await setChoices(page, { perDisk: true });
    const apart = await cutAndCompare(page, 'two-disks.d88', ['--per-disk', 'two-disks.d88']);
    assert.equal(apart.files.size, 66);
    assert.ok(apart.files.has('disk-00/BIOS') && apart.files.has('disk-01/MB014'));
    assert.notDeepEqual(apart.files.get('disk-00/MA000'), apart.files.get('disk-01/MA000'));
    await page.screenshot({ path: path.join(artifacts, 'cut-per-disk.png'), fullPage: true });

    await setChoices(page, { perDisk: true, disk: 1 });
    const one = await cutAndCompare(page, 'two-disks.d88', ['--per-disk', '--disk=1', 'two-disks.d88']);
    assert.deepEqual([...one.files.keys()].filter((name) => !name.startsWith('disk-01/')), []);

    // Another image in the same page takes the first one's place.
    await dropImage(page, 'demo.d88');
    await assertReportMatches(page, 'demo.d88');
    await setChoices(page, {});
    assert.equal((await cutAndCompare(page, 'demo.d88', ['demo.d88'])).files.size, 33);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('an unlabelled image shows each disk\'s reason, and by label nothing is cut', async () => {
    const { page, context, errors } = await openPage();
    await chooseImage(page, kUnlabelled);
    const report = await assertReportMatches(page, kUnlabelled);
    assert.equal(report.disks[0].labelled, false);
    assert.equal(await page.textContent('#disks tbody tr td[data-label="Name"]'), 'データ');
    const label = await page.textContent('#disks tbody tr td[data-label="Label"]');
    assert.equal(label, `no: ${report.disks[0].reason}`);
    assert.match(await page.textContent('#report-summary'), /none carries the label "RIV3 A-DISK"/);
    await setChoices(page, {});
    const cut = await cutAndCompare(page, kUnlabelled, [kUnlabelled]);
    assert.equal(await page.textContent('#command'), `d88cut '${kUnlabelled}'`);
    assert.equal(cut.files.size, 0);
    assert.equal(await page.textContent('#why-nothing li'), `disk 0 (データ): ${report.disks[0].reason}`);
    await page.screenshot({ path: path.join(artifacts, 'unlabelled.png'), fullPage: true });
    await assertAccessible(page, 'nothing cut by label');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('damaged disks: a run cut short, a flagged sector; files, notes and warnings as the programs give them', async () => {
    const { page, context, errors } = await openPage();
    await chooseImage(page, 'short.d88');
    await assertReportMatches(page, 'short.d88');
    await setChoices(page, {});
    const cut = await cutAndCompare(page, 'short.d88', ['short.d88']);
    assert.ok(cut.stderr.some((line) => /^d88cut: warning: MA001: read \d+ of 2816 bytes; the file is short$/.test(line)),
      cut.stderr.join('\n'));
    assert.equal((await page.locator('#output .stderr').first().textContent()).split('\n')[0], cut.stderr[0]);

    await chooseImage(page, 'flagged.d88');
    await assertReportMatches(page, 'flagged.d88');
    await setChoices(page, {});
    const flaggedReport = await tableRows(page);
    assert.match(flaggedReport[0].Notes, /^1 record has status 0xB0 \(data CRC error\), first at track 0, record 5\b/);
    await cutAndCompare(page, 'flagged.d88', ['flagged.d88']);
    // The warning stands right under the file it concerns, as in a terminal.
    const shown = await page.$$eval('#output span', (spans) =>
      spans.flatMap((span) => span.textContent.replace(/\n$/, '').split('\n')));
    const bios = shown.indexOf('cutting ... BIOS');
    assert.equal(shown[bios + 1], 'd88cut: warning: BIOS: read from C 0 H 0 R 5, status 0xB0 (data CRC error)');
    await page.screenshot({ path: path.join(artifacts, 'flagged.png'), fullPage: true });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a file that is not a D88 image shows d88info\'s error and offers no cut', async () => {
    const { page, context, errors } = await openPage();
    await chooseImage(page, 'notes.txt');
    const info = nativeInfo('notes.txt');
    assert.equal(info.status, 1);
    assert.equal(await page.textContent('#report-error'), info.stderr.replace(/\n$/, ''));
    assert.equal(await page.isVisible('#disks'), false);
    assert.equal(await page.isVisible('#cut'), false);
    await page.screenshot({ path: path.join(artifacts, 'not-d88.png') });
    await assertAccessible(page, 'not a D88 image');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('images of other formats: an IMD\'s and an FDI\'s report, hashes, map and cut as native; a raw dump of two geometries and a damaged FDI in a zip named with their reasons', async () => {
    const { page, context, errors } = await openPage();
    const hashText = (hash) => `size ${hash.size}, CRC32 ${hash.crc32}, MD5 ${hash.md5}, SHA-1 ${hash.sha1}`;
    for (const name of ['disk.imd', 'disk.fdi']) {
      await dropImage(page, name);
      const report = await assertReportMatches(page, name);
      // What the format does not record, in d88info's words.
      const formatLine = spawnSync(tool('d88info', 'd88info'), [name], { cwd: images }).stdout.toString().split('\n')[1];
      const missing = /; (not recorded: .*)$/.exec(formatLine)?.[1];
      assert.equal(missing === undefined, name === 'disk.imd', formatLine);
      assert.equal(await page.textContent('#report-summary'), `${name}: ${report.format} image of ` +
        `${fs.statSync(path.join(images, name)).size} bytes${missing ? ` (${missing})` : ''}, read as ${report.size} bytes, ` +
        '1 disk, 1 labelled.');
      assert.deepEqual(await page.$$eval('#report-hashes li', (items) => items.map((item) => item.textContent)),
        [`The whole file: ${hashText(report.hash)}`, `Disk 0: ${hashText(report.disks[0].hash)}`]);
      // The map: the records of d88info --sectors, the IMD's deleted mark
      // among them, and the 33 files.
      const sectors = JSON.parse(spawnSync(tool('d88info', 'd88info'), ['--json', '--sectors', name], { cwd: images }).stdout);
      const cells = await mapCells(page, 0);
      const records = sectors.disks[0].tracks.reduce((sum, track) => sum + (track.records ?? []).length, 0);
      assert.equal(cells.filter((cell) => cell.kind !== 'absent').length, records);
      assert.deepEqual(cells.filter((cell) => cell.kind === 'flagged').map(({ track, row, file }) => ({ track, row, file })),
        name === 'disk.imd' ? [{ track: 0, row: 4, file: 'BIOS' }] : []);
      assert.equal(new Set(cells.filter((cell) => cell.file).map((cell) => cell.file)).size, 33);
      await assertAccessible(page, `the report of ${name}`);
      await setChoices(page, {});
      assert.equal((await cutAndCompare(page, name, [name])).files.size, 33);
    }
    await page.screenshot({ path: path.join(artifacts, 'format.png'), fullPage: true });
    // Both programs' reasons, as native d88info gives them.
    await chooseImage(page, 'disk.img');
    const raw = nativeInfo('disk.img');
    assert.equal(raw.status, 1);
    assert.equal(await page.textContent('#report-error'), raw.stderr.replace(/\n$/, ''));
    assert.equal(await page.isVisible('#cut'), false);
    await dropImage(page, 'formats.zip');
    assert.deepEqual(await listedImages(page), ['formats.zip: a.fdi (1 disk)', 'formats.zip: cut.fdi (not read)']);
    const native = nativeMembers('formats.zip');
    assert.deepEqual(await tableRows(page), native.documents[0].disks.map(expectedRow));
    await page.click('#image-list button:text("cut.fdi")');
    const shown = `formats.zip: cut.fdi: ${native.documents[1].error}`;
    assert.deepEqual(native.stderr, [`d88info: ${shown}`]);
    assert.match(shown, /damaged FDI image: its header's 80 cylinders/);
    assert.equal(await page.textContent('#report-error'), shown);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('lists of known dumps: picked once, used for every image and member as d88info --dat uses them, a bad one left out', async () => {
    const { page, context, errors } = await openPage();
    await chooseImage(page, 'demo.d88');
    assert.equal(await page.isVisible('#known-column'), false);
    assert.equal(await page.isVisible('#report-match'), false);
    // Given after an image: the report shown is made again against them.
    // An image picked here by mistake is a list that is not well-formed.
    await page.setInputFiles('#lists', ['whole.dat', 'disks.xml', 'problems.dat', 'broken.xml', 'two-disks.d88']
      .map((name) => path.join(images, name)));
    await page.waitForSelector('#list-list li:nth-child(3)');
    assert.deepEqual(await page.$$eval('#list-list li span', (names) => names.map((name) => name.textContent)),
      ['whole.dat', 'disks.xml', 'problems.dat']);
    const saidOf = (list) => spawnSync(tool('d88info', 'd88info'), ['--dat', list, 'demo.d88'], { cwd: images })
      .stderr.toString().split('\n').filter((line) => line);
    assert.equal(await page.getAttribute('#list-problems', 'role'), 'alert');
    assert.deepEqual(await page.$$eval('#list-problems p', (lines) => lines.map((line) => line.textContent)),
      [...saidOf('problems.dat'), 'The rest of problems.dat is used.', ...saidOf('broken.xml'), 'broken.xml is not used.',
        ...saidOf('two-disks.d88'), 'two-disks.d88 is not used.']);
    assert.equal(saidOf('problems.dat').length, 4);
    assert.match(await page.textContent('#status'), /^3 lists of known dumps read, 2 not: 3 lists used for every image\.$/);
    const lists = ['whole.dat', 'disks.xml', 'problems.dat'];
    assert.deepEqual(await shownMatches(page), nativeMatches('demo.d88', lists));
    await page.screenshot({ path: path.join(artifacts, 'known-dumps.png'), fullPage: true });
    await assertAccessible(page, 'lists given, one of them bad');

    // Images given after the lists: known whole, per disk, by CRC32, with
    // the write protection set the other way, and unknown.
    await page.setInputFiles('#file', ['two-disks.d88', kUnlabelled, 'control.d88', 'short.d88']
      .map((name) => path.join(images, name)));
    await waitForGiving(page, 2);
    const expected = {
      'two-disks.d88': ['known: pc88: pair\'s disks 1-2 in one file', 'known: pc88: pair: pair (disk 1).d88',
        'known: pc88: pair: pair (disk 2).d88'],
      [kUnlabelled]: ['known by CRC32: Mine: データ: data.d88', 'known by CRC32: Mine: データ: data.d88'],
      'control.d88': Array(2).fill('known, write protection differs: pc88: flip: flip.d88'),
      'short.d88': ['unknown', 'unknown'],
    };
    for (const [name, words] of Object.entries(expected)) {
      await page.click(`#image-list button:text("${name}")`);
      const shown = await shownMatches(page);
      assert.deepEqual(shown, nativeMatches(name, lists), name);
      assert.deepEqual(shown, words, name);
    }
    // An archive: each member's matches.
    await chooseImage(page, 'games.zip');
    for (const member of ['a.d88', 'disks/b.d88']) {
      await page.click(`#image-list button:text("${member}")`);
      assert.deepEqual(await shownMatches(page), nativeMatches('games.zip', lists, member), member);
    }
    // A list removed: the report shown is made again without it.
    const version = Number(await page.getAttribute('body', 'data-lists-version'));
    await page.click('#list-list button[data-list="disks.xml"]');
    await page.waitForSelector(`body[data-lists-version="${version + 1}"]`, { state: 'attached' });
    const partly = await shownMatches(page);
    assert.deepEqual(partly, nativeMatches('games.zip', ['whole.dat', 'problems.dat'], 'disks/b.d88'));
    assert.deepEqual(partly, ['partly known: 1 of 2 disks', 'known: problems: Good: good.d88', 'unknown']);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.list), 'problems.dat');
    await assertAccessible(page, 'a member against the lists, one removed');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the 64-disk image: its report, and how long it took', async () => {
    const { page, context, errors } = await openPage();
    const started = Date.now();
    await chooseImage(page, 'bench64.d88');
    const wall = Date.now() - started;
    const inPage = Number(await page.getAttribute('body', 'data-complete-ms'));
    const table = Number(await page.getAttribute('body', 'data-report-ms'));
    assert.equal((await tableRows(page)).length, 64);
    await assertReportMatches(page, 'bench64.d88');
    console.log(`64-disk report: the table in ${table.toFixed(0)} ms, complete with its hashes in ` +
      `${inPage.toFixed(0)} ms in the page (file read, d88info, table), ${wall} ms from the file picker on`);
    // Speed is web/bench.mjs's to measure; this bound only catches a report
    // that has become many times slower, on any machine CI may run on.
    assert.ok(inPage < 10000, `the report took ${inPage} ms`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the file given last is shown: the same file picked again, a pick after a drop, two drops racing', async () => {
    const { page, context, errors } = await openPage();
    await chooseImage(page, 'demo.d88');
    await dropImage(page, 'two-disks.d88');
    await assertReportMatches(page, 'two-disks.d88');
    // The picker was cleared: the same file picked again is taken again.
    await chooseImage(page, 'demo.d88');
    await assertReportMatches(page, 'demo.d88');
    await chooseImage(page, 'demo.d88');
    await assertReportMatches(page, 'demo.d88');
    // The large image first, the small one at once after it: the small one
    // stays, and Cut works on it.
    const before = Number(await page.getAttribute('body', 'data-generation'));
    await dropFiles(page, ['bench64.d88']);
    await dropFiles(page, ['two-disks.d88']);
    await waitForGiving(page, before + 2);
    await page.waitForTimeout(300);
    assert.match(await page.textContent('#report-summary'), /^two-disks\.d88: /);
    await assertReportMatches(page, 'two-disks.d88');
    await setChoices(page, { perDisk: true });
    assert.equal((await cutAndCompare(page, 'two-disks.d88', ['--per-disk', 'two-disks.d88'])).files.size, 66);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('several files dropped at once: a list of images, each with its report and its own Cut, and one Cut for all', async () => {
    const { page, context, errors } = await openPage();
    await dropFiles(page, ['demo.d88', 'notes.txt', 'short.d88']);
    await waitForGiving(page, 1);
    const listed = await page.$$eval('#image-list button', (buttons) => buttons.map((b) => b.textContent));
    assert.deepEqual(listed, ['demo.d88 (2 disks)', 'notes.txt (not read)', 'short.d88 (1 disk)']);
    await assertReportMatches(page, 'demo.d88');
    await assertAccessible(page, 'several images');
    await page.click('#image-list button:text("notes.txt")');
    assert.equal(await page.textContent('#report-error'), nativeInfo('notes.txt').stderr.replace(/\n$/, ''));
    assert.equal(await page.isVisible('#cut'), false);
    await page.click('#image-list button:text("short.d88")');
    await assertReportMatches(page, 'short.d88');
    await setChoices(page, {});
    await cutAndCompare(page, 'short.d88', ['short.d88']);
    // One run for the images read, each image's files in its own folder.
    await setChoices(page, { perDisk: true, every: true });
    const all = await cutAndCompare(page, ['images/demo.d88', 'images/short.d88'],
      ['--per-disk', '--mode=1', 'images/demo.d88', 'images/short.d88'], { all: true });
    assert.ok(all.stdout.includes('images/demo.d88:') && all.stdout.includes('images/short.d88:'), all.stdout.join('\n'));
    assert.ok(all.files.has('demo/disk-01/BIOS') && all.files.has('short/disk-00/BIOS'), [...all.files.keys()].join());
    await assertAccessible(page, 'a cut of several images');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('Cut all of images without an extension: each one\'s files in a folder of its name', async () => {
    const { page, context, errors } = await openPage();
    fs.copyFileSync(path.join(images, 'short.d88'), path.join(images, 'game'));
    fs.copyFileSync(path.join(images, 'two-disks.d88'), path.join(images, 'images'));
    await dropFiles(page, ['game', 'images']);
    await waitForGiving(page, 1);
    await setChoices(page, { perDisk: true });
    // An image called images: the images stand in images-2/.
    const placed = ['images-2/game', 'images-2/images'];
    const all = await cutAndCompare(page, placed, ['--per-disk', ...placed], { all: true });
    assert.ok(all.files.has('game/disk-00/BIOS') && all.files.has('images/disk-01/MB014'), [...all.files.keys()].join());
    // short.d88's own warning alone: no folder refused.
    assert.deepEqual(all.stderr, ['d88cut: warning: game/disk-00/MA001: read 1792 of 2816 bytes; the file is short']);
    // Names whose folder the module, naming folders by Windows' rules, also
    // calls "images": the images stand in images-2/ again, and every file
    // d88cut says it cut is in the zip (none taken for one of the images).
    let givings = 1;
    for (const name of ['images .d88', 'IMAGES.D88', 'old\\images.d88']) {
      fs.copyFileSync(path.join(images, 'demo.d88'), path.join(images, name));
      await dropFiles(page, ['game', name]);
      await waitForGiving(page, ++givings);
      await setChoices(page, { perDisk: true });
      assert.match(await page.textContent('#command-all'), /^d88cut --per-disk images-2\/game /, name);
      await cutInPage(page, '#cut-all-button');
      const said = (await page.textContent('#output')).split('\n').filter((line) => line.startsWith('cutting ... '))
        .map((line) => line.slice('cutting ... '.length));
      await page.waitForSelector('#zip[data-ready="true"]');
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#zip')]);
      const zipPath = path.join(downloads, `images-named-${givings}.zip`);
      await download.saveAs(zipPath);
      assert.deepEqual([...unzip(zipPath).keys()].sort(), said.sort(), name);
      assert.equal(said.filter((file) => !file.startsWith('game/')).length, 33, `${name}: ${said.join()}`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the zip unpacks on Windows: its folders follow Windows\' naming rules', async () => {
    const { page, context, errors } = await openPage();
    const names = ['con.d88', 'bar..d88', 'foo .d88'];
    for (const name of names) fs.copyFileSync(path.join(images, 'short.d88'), path.join(images, name));
    await dropFiles(page, names);
    await waitForGiving(page, 1);
    await setChoices(page, {});
    await cutInPage(page, '#cut-all-button');
    await page.waitForSelector('#zip[data-ready="true"]');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#zip')]);
    const zipPath = path.join(downloads, 'windows-names.zip');
    await download.saveAs(zipPath);
    // A device name gets '_', a trailing dot becomes '_', a trailing space goes.
    const folders = [...new Set([...unzip(zipPath).keys()].map((name) => name.split('/')[0]))].sort();
    assert.deepEqual(folders, ['bar_', 'con_', 'foo']);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('warnings where they matter: the 65th disk, mode 1 with nothing to cut, later disks over earlier files, missing files', async () => {
    const { page, context, errors } = await openPage();
    await chooseImage(page, 'sixty-five.d88');
    const native = runNative('d88info', 'd88info', ['sixty-five.d88'], { cwd: images }).stdout.toString();
    const nativeLine = native.split('\n').find((line) => line.includes('past the end of the last disk'));
    assert.match(nativeLine, /\(at most 64 disks are read\)$/);
    const trailing = await page.textContent('#report-trailing');
    assert.ok(trailing.startsWith(nativeLine.replace(/\)$/, '')), trailing);
    await assertAccessible(page, 'the 65-disk note');

    // Mode 1 takes the disk; what is missing is the files' sectors.
    await chooseImage(page, 'tiny.d88');
    await setChoices(page, { every: true });
    assert.equal((await cutAndCompare(page, 'tiny.d88', ['tiny.d88', '1'])).files.size, 0);
    assert.match(await page.textContent('#why-nothing li'),
      /^disk 0 \(RIV3 SYSTEM\): none of the 33 files' sectors is on the disk \(they lie on tracks 0, 11, 65-74, 78; the disk holds 3 records\)$/);
    assert.doesNotMatch(await page.textContent('#why-nothing'), /label/);

    // Two labelled disks: a folder per disk by default; without it, a warning
    // before the cut and after it, and the cut again with one.
    await chooseImage(page, 'two-disks.d88');
    assert.equal(await page.isChecked('#per-disk'), true);
    assert.equal(await page.isVisible('#per-disk-warning'), false);
    await setChoices(page, {});
    assert.match(await page.textContent('#per-disk-warning'), /each later disk's files replace the earlier ones/);
    await cutAndCompare(page, 'two-disks.d88', ['two-disks.d88']);
    assert.match(await page.textContent('#replaced'), /^d88cut cut 66 files from 2 disks into one folder, and 33 are kept/);
    await assertAccessible(page, 'the per-disk warnings');
    await page.screenshot({ path: path.join(artifacts, 'warnings.png'), fullPage: true });
    const cuts = Number(await page.getAttribute('body', 'data-cuts'));
    await page.click('#cut-per-disk');
    await page.waitForSelector(`body[data-cuts="${cuts + 1}"]`, { state: 'attached' });
    assert.equal(await page.$$eval('#file-list a', (links) => links.length), 66);
    assert.equal(await page.isVisible('#replaced'), false);

    // A disk cut short: the files it lacks, by name.
    await chooseImage(page, 'short.d88');
    await setChoices(page, {});
    const cut = await cutAndCompare(page, 'short.d88', ['short.d88']);
    const names = ['BIOS', 'OPMDRV', 'PSGDRV', ...[...Array(15).keys()].map((i) => `MA0${String(i).padStart(2, '0')}`),
      ...[...Array(15).keys()].map((i) => `MB0${String(i).padStart(2, '0')}`)];
    const missing = names.filter((name) => !cut.files.has(name));
    assert.ok(missing.length > 0 && missing.length < 33);
    assert.equal(await page.textContent('#missing li'), `${missing.length} missing: ${missing.join(', ')}`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a zip of two images and a text file: each member\'s report and map, the text file skipped, one cut of the archive', async () => {
    const { page, context, errors } = await openPage();
    await dropImage(page, 'games.zip');
    assert.deepEqual(await listedImages(page), ['games.zip: a.d88 (2 disks)',
      'games.zip: readme.txt (skipped, not a D88 image)', 'games.zip: disks/b.d88 (2 disks)']);
    // a.d88 shown, one labelled disk; the Cut cuts b.d88's two labelled
    // disks too, into its folder: a folder per disk by default, and the
    // warning names the member when it is not taken.
    assert.equal(await page.isChecked('#per-disk'), true);
    await page.setChecked('#per-disk', false);
    assert.equal(await page.textContent('#per-disk-warning'), 'More than one disk is cut into the same folder ' +
      '(games.zip: disks/b.d88: 2 disks): each later disk\'s files replace the earlier ones of the same name. ' +
      'Take a folder per disk to keep them all.');
    await page.screenshot({ path: path.join(artifacts, 'archive-warning.png'), fullPage: true });
    const native = nativeMembers('games.zip');
    assert.equal(native.status, 0, native.stderr.join('\n'));
    assert.deepEqual(native.documents.map((document) => document.member), ['a.d88', 'readme.txt', 'disks/b.d88']);
    // The first image member is shown.
    assert.deepEqual(await tableRows(page), native.documents[0].disks.map(expectedRow));
    assert.equal(await page.textContent('#report-summary'), 'games.zip: a.d88: 1568096 bytes, 2 disks, 1 labelled.');
    await page.click('#image-list button:text("readme.txt")');
    assert.equal(await page.textContent('#report-error'), 'games.zip: readme.txt: skipped, not a D88 image');
    assert.equal(await page.isVisible('#disks'), false);
    assert.equal(await page.isVisible('#cut'), false);
    await page.click('#image-list button:text("disks/b.d88")');
    assert.deepEqual(await tableRows(page), native.documents[2].disks.map(expectedRow));
    assert.match(await page.textContent('#report-summary'), /^games\.zip: disks\/b\.d88: \d+ bytes, 2 disks, 2 labelled\.$/);
    // The member's map, from its own document of d88info --json --sectors.
    const sectors = runNative('d88info', 'd88info', ['--json', '--sectors', 'games.zip'],
      { cwd: images, maxBuffer: 1 << 26 })
      .stdout.toString().split(/\n(?=\{)/).map((text) => JSON.parse(text));
    const cells = await mapCells(page, 1);
    const records = sectors[2].disks[1].tracks.reduce((sum, track) => sum + (track.records ?? [])
      .reduce((count, record) => count + Math.max(1, record.repeat ?? 1), 0), 0);
    assert.equal(cells.filter((cell) => cell.kind !== 'absent').length, records);
    assert.equal(new Set(cells.filter((cell) => cell.file).map((cell) => cell.file)).size, 33);
    await page.screenshot({ path: path.join(artifacts, 'archive.png'), fullPage: true });
    await assertAccessible(page, 'an archive\'s members');

    // Cut runs d88cut on the archive: each image member into its folder.
    await setChoices(page, {});
    const cut = await cutAndCompare(page, 'games.zip', ['games.zip']);
    // 99 files cut, 66 kept: said, with the remedy.
    assert.equal(cut.stdout.filter((line) => line.startsWith('cutting ... ')).length, 99);
    assert.equal(cut.files.size, 66);
    assert.match(await page.textContent('#replaced'), /^d88cut cut 99 files, and 66 are kept: where more than one disk/);
    await page.screenshot({ path: path.join(artifacts, 'archive-replaced.png'), fullPage: true });
    await Promise.all([page.waitForSelector('body[data-cuts="2"]', { state: 'attached' }), page.click('#cut-per-disk')]);
    assert.equal(await page.textContent('#command'), 'd88cut --per-disk games.zip');
    assert.equal(await page.isVisible('#replaced'), false);
    assert.equal(await page.$$eval('#file-list a', (links) => links.length), 99);
    assert.ok(cut.files.has('a/BIOS') && cut.files.has('b/MB014'), [...cut.files.keys()].join());
    assert.ok(cut.stdout.includes('games.zip: a.d88:') && cut.stdout.includes('games.zip: disks/b.d88:'),
      cut.stdout.join('\n'));
    await setChoices(page, { perDisk: true, every: true });
    assert.ok((await cutAndCompare(page, 'games.zip', ['--per-disk', 'games.zip', '1'])).files.has('b/disk-01/BIOS'));
    // One disk of the member shown: that member alone, as the image itself.
    await setChoices(page, { disk: 1 });
    const one = await cutAndCompare(page, 'games.zip', ['--member=disks/b.d88', '--disk=1', 'games.zip']);
    assert.equal(one.files.size, 33);
    assert.ok(one.files.has('BIOS'));
    // Several files: the archive cut once among them, under its name.
    await dropFiles(page, ['games.zip', 'short.d88']);
    await waitForGiving(page, 2);
    assert.equal(await page.textContent('#cut-all-button'), 'Cut all 2 images');
    await setChoices(page, {});
    const placed = ['images/games.zip', 'images/short.d88'];
    const all = await cutAndCompare(page, placed, placed, { all: true });
    assert.ok(all.files.has('short/BIOS'), [...all.files.keys()].join());
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('an LZH and Shift_JIS names: one member\'s report and its cut as the image itself; a damaged zip member\'s reason and a zip without an image where the report goes', async () => {
    const { page, context, errors } = await openPage();
    for (const name of ['kana.lzh', 'cp932.zip']) {
      await chooseImage(page, name);
      const native = nativeMembers(name);
      assert.equal(native.documents.length, 1);
      assert.equal(await page.isVisible('#image-nav'), false);
      assert.deepEqual(await tableRows(page), native.documents[0].disks.map(expectedRow));
      // Emscripten's iconv knows no CP932: only the name of JIS X 0208
      // characters is the native one.
      if (name === 'kana.lzh') {
        assert.equal(native.documents[0].member, 'ソフト.d88');
        assert.equal(await page.textContent('#report-summary'), 'kana.lzh: ソフト.d88: 784048 bytes, 1 disk, 1 labelled.');
      } else {
        assert.equal(native.documents[0].member, 'ソフト①.d88');
        assert.match(await page.textContent('#report-summary'), /^cp932\.zip: .+: 784048 bytes, 1 disk, 1 labelled\.$/);
      }
      await setChoices(page, {});
      assert.equal((await cutAndCompare(page, name, [name])).files.size, 33);
    }
    // In an LZH the same name stops the module's libarchive at the header:
    // d88info's document of the archive's failure stands where the report
    // goes, and there is no Cut.
    await chooseImage(page, 'cp932.lzh');
    assert.match(await page.textContent('#report-error'), /^cp932\.lzh: \S/);
    assert.equal(await page.isVisible('#cut'), false);

    await chooseImage(page, 'damaged.zip');
    const native = nativeMembers('damaged.zip');
    assert.equal(native.status, 1);
    assert.deepEqual(await listedImages(page), ['damaged.zip: good.d88 (1 disk)', 'damaged.zip: bad.d88 (not read)']);
    assert.deepEqual(await tableRows(page), native.documents[0].disks.map(expectedRow));
    await page.click('#image-list button:text("bad.d88")');
    // d88info's document of the member, as its line on stderr says it.
    assert.deepEqual(native.documents.map((document) => document.member), ['good.d88', 'bad.d88']);
    const shown = `damaged.zip: bad.d88: ${native.documents[1].error}`;
    assert.deepEqual(native.stderr, [`d88info: ${shown}`]);
    assert.equal(await page.textContent('#report-error'), shown);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'report-error');
    assert.equal(await page.isVisible('#cut'), false);
    await assertAccessible(page, 'a damaged member');
    await page.click('#image-list button:text("good.d88")');
    await setChoices(page, {});
    const cut = await cutAndCompare(page, 'damaged.zip', ['damaged.zip']);
    assert.equal(cut.status, 1);
    assert.ok(cut.files.has('good/BIOS'), [...cut.files.keys()].join());

    // No image in the archive: its member skipped, and d88info's line of the
    // archive as the archive's entry.
    await chooseImage(page, 'notes.zip');
    const notes = nativeMembers('notes.zip');
    assert.equal(notes.status, 1);
    assert.deepEqual(await listedImages(page), ['notes.zip: notes.txt (skipped, not a D88 image)', 'notes.zip (not read)']);
    assert.equal(await page.textContent('#report-error'), 'notes.zip: notes.txt: skipped, not a D88 image');
    await page.click('#image-list button:text("notes.zip (not read)")');
    assert.deepEqual(notes.stderr, ['d88info: notes.zip: no D88 image in the archive']);
    assert.deepEqual(notes.documents[1], { file: 'notes.zip', member: null, error: 'no D88 image in the archive' });
    assert.equal(await page.textContent('#report-error'), 'notes.zip: no D88 image in the archive');
    assert.equal(await page.isVisible('#cut'), false);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a member named in Shift_JIS or in bytes no charset decodes, one disk of it alone: listed, cut, mapped and its command as native', async () => {
    const { page, context, errors } = await openPage();
    const bytesName = Buffer.concat([Buffer.from('a0fdfeff', 'hex'), Buffer.from("1'.d88")]);
    for (const { name, member, stored, disk } of [
      { name: 'sjis-two.zip', member: 'ソフト.d88', stored: Buffer.from('ソフト.d88'), disk: 1 },
      { name: 'kana.lzh', member: 'ソフト.d88', stored: Buffer.from('ソフト.d88'), disk: 0 },
      { name: 'bytes.tar', member: bytesName.toString('latin1'), stored: bytesName, disk: 1 },
    ]) {
      await chooseImage(page, name);
      const native = nativeMembers(name);
      const document = native.documents.find((each) => each.member === member);
      assert.ok(document, `${name}: ${native.documents.map((each) => each.member).join(', ')}`);
      // Listed as d88info's text names it, its bytes escaped.
      const listed = `${name}: ${member === 'ソフト.d88' ? member : "\\xA0\\xFD\\xFE\\xFF1'.d88"} (${document.disks.length} disk${document.disks.length === 1 ? '' : 's'})`;
      if (await page.isVisible('#image-nav')) {
        assert.ok((await listedImages(page)).includes(listed), (await listedImages(page)).join());
        const buttons = await page.$$('#image-list button');
        for (const each of buttons) if (await each.textContent() === listed) await each.click();
      }
      assert.deepEqual(await tableRows(page), document.disks.map(expectedRow), name);
      // The map of the disk: every record of native d88info's, and what
      // native d88cut reads of it, file by file.
      const sectors = runNative('d88info', 'd88info', ['--json', '--sectors', name], { cwd: images, maxBuffer: 1 << 26 })
        .stdout.toString().split(/\n(?=\{)/).map((text) => JSON.parse(text))
        .find((each) => each.member === member);
      const cells = await mapCells(page, disk);
      const records = sectors.disks[disk].tracks.reduce((sum, track) => sum + (track.records ?? [])
        .reduce((count, record) => count + Math.max(1, record.repeat ?? 1), 0), 0);
      assert.equal(cells.filter((cell) => cell.kind !== 'absent').length, records, name);
      await setChoices(page, { disk, every: true });
      const args = [Buffer.concat([Buffer.from('--member='), stored]), `--disk=${disk}`, name, '1'];
      const cut = await cutAndCompare(page, name, args);
      assert.ok(cut.files.size > 0, name);
      const mapped = new Set(cells.filter((cell) => cell.file).map((cell) => cell.file));
      assert.deepEqual([...mapped].sort(), [...cut.files.keys()].map((file) => file.split('/').pop()).sort(), name);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the map of a disk: what d88cut read, a short sector, absent ones and those not read', async () => {
    const { page, context, errors } = await openPage();
    const group = (name) => (name.startsWith('MA') ? 'MA' : name.startsWith('MB') ? 'MB' : 'system');
    const names = ['BIOS', 'OPMDRV', 'PSGDRV', ...['MA', 'MB'].flatMap((series) =>
      Array.from({ length: 15 }, (_, j) => `${series}0${String(j).padStart(2, '0')}`))];
    for (const name of ['flagged.d88', 'short.d88', 'shared.d88', 'sixteen.d88', 'short-record.d88',
      'missing-sector.d88']) {
      await chooseImage(page, name);
      const cells = await mapCells(page, 0);
      const sectors = JSON.parse(runNative('d88info', 'd88info', ['--json', '--sectors', name], { cwd: images }).stdout);
      const flagged = sectors.disks[0].tracks.flatMap((track) => (track.records ?? [])
        .map((record, row) => ({ track: track.track, row, record }))
        .filter(({ record }) => record.status !== 0 || record.deleted_mark !== 0));
      assert.deepEqual(cells.filter((cell) => cell.kind === 'flagged').map(({ track, row }) => ({ track, row })),
        flagged.map(({ track, row }) => ({ track, row })));
      // Each file's cells against native d88cut's cut of the disk (mode 1):
      // as many read as its file's 256-byte sectors, in its group's colour
      // unless flagged; a file cut short (d88cut's warning) has one cell
      // where its run ended, short or absent, and the rest not read.
      const cut = nativeCut(name, [name, '1']);
      const stops = new Map(cut.stderr.map((line) => /^d88cut: warning: (\w+): read (\d+) of (\d+) bytes/.exec(line))
        .filter(Boolean).map(([, file, got, wanted]) => [file, { got: Number(got), wanted: Number(wanted) }]));
      for (const file of names) {
        const mine = cells.filter((cell) => cell.file === file);
        const count = (kinds) => mine.filter((cell) => kinds.includes(cell.kind)).length;
        const bytes = cut.files.get(file)?.length ?? 0;
        assert.equal(count([group(file), 'flagged']), bytes / 256, `${name} ${file}: sectors read`);
        const stopped = stops.has(file) || bytes === 0;
        assert.equal(count(['short', 'absent']), stopped ? 1 : 0, `${name} ${file}: where its run ended`);
        assert.equal(count([group(file), 'flagged', 'short', 'absent', 'unread']), mine.length, `${name} ${file}`);
        if (!stopped) assert.equal(count(['unread']), 0, `${name} ${file}`);
      }
      // The legend counts what is drawn.
      const legend = await page.$$eval('details.disk-map[data-disk="0"] .map-legend li', (items) =>
        items.map((item) => [item.dataset.kind, Number(/: (\d+)$/.exec(item.textContent)[1])]));
      for (const [kind, number] of legend) assert.equal(number, cells.filter((cell) => cell.kind === kind).length, kind);
      const readout = () => page.textContent('details.disk-map[data-disk="0"] .map-readout');
      const hover = (selector) => page.hover(`details.disk-map[data-disk="0"] rect${selector}`);
      if (name === 'flagged.d88') {
        assert.deepEqual(cells.find((cell) => cell.track === 0 && cell.row === 4), { track: 0, row: 4, kind: 'flagged', file: 'BIOS' });
        await page.focus('details.disk-map[data-disk="0"] .map-frame');
        for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowDown');
        assert.equal(await readout(), 'Track 0 (C 0, H 0), record 5: C 0 H 0 R 5 N 1, status 0xB0, file BIOS, sector 1');
      } else if (name === 'shared.d88') {
        // A track folded onto another shows all of that track's records.
        const present = (t) => cells.filter((cell) => cell.track === t && cell.kind !== 'absent').length;
        assert.equal(present(12), 18);
        assert.equal(present(12), present(11));
      } else if (name === 'short.d88') {
        // MA001's fifth record is cut off by the end of the image: read short.
        assert.equal(cells.filter((cell) => cell.kind === 'short').map((cell) => cell.file).join(), 'MA001');
        await hover('[data-kind="absent"][data-file="MA004"]');
        assert.equal(await readout(), 'Track 70 (C 35, H 0): C 35 H 0 R 18 N 1 absent, sector 1 of MA004\'s run ' +
          '(ended at an absent sector): the run ends here');
      } else if (name === 'sixteen.d88') {
        // Track 67 R 1-2 hold MB001's later sectors: not read, not MB001's.
        await hover('[data-track="67"][data-row="0"]');
        assert.equal(await readout(), 'Track 67 (C 33, H 1), record 1: C 33 H 1 R 1 N 1, status 0x00, not read: ' +
          'sector 5 of MB001\'s run (ended at an absent sector)');
      } else if (name === 'short-record.d88') {
        await hover('[data-kind="short"]');
        assert.equal(await readout(), 'Track 67 (C 33, H 1), record 1: C 33 H 1 R 1 N 1, status 0x00, read short, ' +
          '100 of 256 bytes: sector 5 of MB001\'s run (ended at a short sector), the file ends here');
      } else {
        assert.equal(cells.filter((cell) => cell.kind === 'absent' && cell.file === 'MA008').length, 1);
        assert.ok(cells.filter((cell) => cell.file === 'MA007').every((cell) => cell.kind === 'MA'));
      }
      await assertAccessible(page, `the map of ${name}`);
      await page.screenshot({ path: path.join(artifacts, `map-${name}.png`), fullPage: true });
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a run of several that cuts nothing of some: each one\'s verdicts, d88cut\'s pointer to d88info a link to them', async () => {
    const { page, context, errors } = await openPage();
    const verdict = (label, disk) => `${label}: disk ${disk.index} (${disk.name || '(no name)'}): ${disk.reason}`;
    const members = nativeMembers('unlabelled.zip').documents;
    const cases = [
      // An archive's Cut: each of its members.
      { given: ['unlabelled.zip'], cut: 'unlabelled.zip', args: ['unlabelled.zip'],
        said: ['No file was cut. The images without a labelled disk, and why:',
          ...members.map((member) => verdict(`unlabelled.zip: ${member.member}`, member.disks[0]))] },
      // Cut all: the unlabelled image among others that are cut.
      { given: [kUnlabelled, 'demo.d88'], cut: [`images/${kUnlabelled}`, 'images/demo.d88'], all: true,
        said: ['Of these images no file was cut, as none of their disks chosen carries the label "RIV3 A-DISK":',
          verdict(kUnlabelled, nativeInfo(kUnlabelled).json.disks[0])] },
    ];
    for (const [n, { given, cut, args = cut, all = false, said }] of cases.entries()) {
      await dropFiles(page, given);
      await waitForGiving(page, n + 1);
      await setChoices(page, {});
      const native = await cutAndCompare(page, cut, args, { all });
      const pointers = native.stderr.filter((line) => /shows why\)$/.test(line));
      assert.equal(pointers.length, said.length - 1, native.stderr.join('\n'));
      assert.deepEqual([await page.$eval('#why-nothing', (why) => why.firstChild.textContent),
        ...await page.$$eval('#why-nothing li', (items) => items.map((item) => item.textContent))], said);
      // Each line's link leads to the verdicts of the image it names.
      const links = await page.$$('#output .stderr a');
      assert.equal(links.length, pointers.length);
      for (const [i, link] of links.entries()) {
        await link.click();
        assert.equal(await page.evaluate(() => document.activeElement.id), `why-${i}`);
      }
      await assertAccessible(page, `the verdicts of a run of several, ${given.join(', ')}`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a map that cannot be drawn says why, and is no longer said to be reading', async () => {
    const { page, context, errors } = await openPage();
    await chooseImage(page, 'demo.d88');
    // As in a browser whose SVG elements cannot be made.
    await page.evaluate(() => {
      document.createElementNS = () => { throw new Error('no SVG here'); };
    });
    await page.click('details.disk-map[data-disk="1"] summary');
    await page.waitForSelector('details.disk-map[data-disk="1"][data-drawn="error"]', { state: 'attached' });
    assert.equal(await page.textContent('details.disk-map[data-disk="1"] > div'), 'The map could not be drawn: no SVG here');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a disk of far more records than a real one: its map drawn whole, in parts, and keyed', async () => {
    const { page, context, errors } = await openPage();
    await watchLongTasks(page);
    await chooseImage(page, 'dense.d88');
    // Opened from the keyboard, so that no pointer rests over the map.
    await page.focus('details.disk-map[data-disk="0"] summary');
    await page.keyboard.press('Enter');
    await page.waitForSelector('details.disk-map[data-disk="0"][data-drawn="true"]', { state: 'attached' });
    const map = 'details.disk-map[data-disk="0"]';
    await page.waitForFunction((selector) => document.querySelectorAll(`${selector} svg rect`).length === 164000, map);
    const legend = await page.$$eval(`${map} .map-legend li`, (items) =>
      Object.fromEntries(items.map((item) => [item.dataset.kind, Number(/: (\d+)$/.exec(item.textContent)[1])])));
    assert.equal(Object.values(legend).reduce((a, b) => a + b, 0), 164000);
    assert.ok(legend.data > 163000, JSON.stringify(legend));
    await page.focus(`${map} .map-frame`);
    await page.keyboard.press('End');
    await page.keyboard.press('PageDown');
    assert.match(await page.textContent(`${map} .map-readout`), /^Track 10 \(C 5, H 0\), record 1000: C 5 H 0 R 235 N 1, /);
    const longest = Math.max(0, ...await page.evaluate(() => window.longTasks));
    console.log(`the map of 164,000 records: the longest main-thread task ${longest.toFixed(0)} ms`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a disk name with a control byte is shown as d88info writes it, an empty one as "(no name)"', async () => {
    const { page, context, errors } = await openPage();
    await chooseImage(page, 'control.d88');
    assert.equal(await page.textContent('#disks tbody td[data-label="Name"]'), 'GAME\\x03');
    const text = runNative('d88info', 'd88info', ['control.d88'], { cwd: images }).stdout.toString();
    assert.ok(text.includes('GAME\\x03'), text);
    assert.equal(await page.textContent('details.disk-map summary'), 'Map of disk 0 (GAME\\x03)');
    await chooseImage(page, 'sixteen.d88');
    assert.equal(await page.textContent('#disks tbody td[data-label="Name"]'), '(no name)');
    assert.equal(await page.textContent('details.disk-map summary'), 'Map of disk 0 ((no name))');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a file name with a control byte: written as d88info writes it where the page names it, the command as a shell reads it', async () => {
    const { page, context, errors } = await openPage();
    const shownName = 'a\\x01b.d88';
    assert.ok(runNative('d88info', 'd88info', [kControlName], { cwd: images }).stdout.toString().includes(shownName));
    await chooseImage(page, kControlName);
    assert.match(await page.textContent('#status'), /^a\\x01b\.d88: read in \d+ ms\.$/);
    assert.match(await page.textContent('#report-summary'), /^a\\x01b\.d88: /);
    assert.equal(await page.textContent('#command'), "d88cut $'a\\x01b.d88'");
    await cutInPage(page);
    assert.equal(await page.textContent('#result-title'), `What d88cut printed: ${shownName}`);
    assert.match(await page.textContent('#status'), /^a\\x01b\.d88: \d+ files cut\.$/);
    await page.waitForSelector('#zip[data-ready="true"]');
    assert.match(await page.textContent('#zip'), /^Download a\\x01b\.zip \(\d+ files, \d+ bytes\)$/);
    // The command shown, pasted into bash beside the image, cuts what the page cut.
    const pasted = (command, placed) => {
      const folder = path.join(artifacts, `pasted-${++nativeRuns}`);
      for (const place of placed) {
        fs.mkdirSync(path.dirname(path.join(folder, place)), { recursive: true });
        fs.copyFileSync(path.join(images, path.basename(place)), path.join(folder, place));
      }
      const run = spawnSync('bash', ['-c', command], { cwd: folder,
        env: { ...process.env, PATH: `${path.dirname(tool('d88cut', 'd88cut'))}:${process.env.PATH}` } });
      assert.equal(run.status, 0, run.stderr.toString());
      return decodeLines(run.stdout);
    };
    const lines = async () => page.$$eval('#output .stdout', (spans) =>
      spans.flatMap((span) => span.textContent.replace(/\n$/, '').split('\n')));
    assert.deepEqual(pasted(await page.textContent('#command'), [kControlName]), await lines());
    // With another image: the list, and Cut all's command and folders.
    await forgetReportTimes(page);
    await page.setInputFiles('#file', [kControlName, 'demo.d88'].map((name) => path.join(images, name)));
    await reportComplete(page);
    assert.deepEqual(await listedImages(page), [`${shownName} (1 disk)`, 'demo.d88 (2 disks)']);
    await setChoices(page, { perDisk: true });
    const all = await page.textContent('#command-all');
    assert.equal(all, "d88cut --per-disk $'images/a\\x01b.d88' images/demo.d88");
    await cutInPage(page, '#cut-all-button');
    assert.deepEqual(pasted(all, [`images/${kControlName}`, 'images/demo.d88']), await lines());
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a cut that ends after another image or other files are chosen is not shown under them, and says what to do', async () => {
    const { page, context, errors } = await openPage();
    await dropFiles(page, ['bench64.d88', 'demo.d88']);
    await waitForGiving(page, 1);
    await setChoices(page, { perDisk: true, every: true });
    const before = Number(await page.getAttribute('body', 'data-cuts') ?? 0);
    await page.click('#cut-button');
    await page.click('#image-list button:text("demo.d88")');
    await page.waitForSelector(`body[data-cuts="${before + 1}"]`, { state: 'attached' });
    assert.match(await page.textContent('#report-summary'), /^demo\.d88: /);
    assert.equal(await page.isVisible('#result'), false);
    assert.equal(await page.textContent('#status'), 'The cut of bench64.d88 ended after another image was chosen, ' +
      'and is not shown; to cut it, show bench64.d88 again from the list of images, then press Cut.');
    // A cut shown says whose it is.
    await setChoices(page, {});
    await cutInPage(page);
    assert.equal(await page.textContent('#result-title'), 'What d88cut printed: demo.d88');
    // Cut all, then other files chosen before it ends: said again on the
    // status line of that choice, which follows at once.
    await setChoices(page, { perDisk: true, every: true });
    const cuts = Number(await page.getAttribute('body', 'data-cuts'));
    await page.click('#cut-all-button');
    await page.setInputFiles('#file', path.join(images, 'short.d88'));
    await page.waitForSelector(`body[data-cuts="${cuts + 1}"]`, { state: 'attached' });
    await waitForGiving(page, 2);
    assert.match(await page.textContent('#status'), new RegExp('^short\\.d88: read in \\d+ ms\\. The cut of 2 images ' +
      'ended after other files were chosen, and is not shown; to cut them, choose or drop these 2 images again, ' +
      'then press Cut all 2 images\\.$'));
    assert.equal(await page.isVisible('#result'), false);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the table first, the hashes after, filled in place; a late result of another image dropped; a failed second run\'s words', async () => {
    const { page, context, errors } = await openPage();
    await holdHashRuns(page);
    const letGo = () => page.evaluate(() => window.heldRuns.shift()());
    const heldCount = () => page.evaluate(() => window.heldRuns.length);
    const hashLines = () => page.$$eval('#report-hashes li', (items) => items.map((item) => item.textContent));
    const hashText = (hash) => `size ${hash.size}, CRC32 ${hash.crc32}, MD5 ${hash.md5}, SHA-1 ${hash.sha1}`;
    const nativeHashLines = (name) => {
      const { json } = nativeInfo(name);
      return [`The whole file: ${hashText(json.hash)}`, ...json.disks.map((disk) => `Disk ${disk.index}: ${hashText(disk.hash)}`)];
    };
    const computing = ['Computing the hashes of the whole file and of each disk…'];
    const give = async (name) => {
      await forgetReportTimes(page);
      await page.setInputFiles('#file', path.join(images, name));
      await page.waitForSelector('body[data-report-ms]', { state: 'attached' });
    };

    await page.setViewportSize({ width: 1200, height: 500 });
    await give('two-disks.d88');
    await assertReportMatches(page, 'two-disks.d88');
    assert.deepEqual(await hashLines(), computing);
    assert.equal(await page.getAttribute('#report', 'aria-busy'), 'true');
    assert.equal(await page.$('#report [aria-live]'), null);
    // A cell of the map chosen with the keys and the page scrolled: both
    // stay when the hashes arrive.
    await mapCells(page, 1);
    await page.focus('details.disk-map[data-disk="1"] .map-frame');
    for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowDown');
    const readout = () => page.textContent('details.disk-map[data-disk="1"] .map-readout');
    const chosen = await readout();
    await page.evaluate(() => window.scrollTo(0, 200));
    const scrolled = await page.evaluate(() => window.scrollY);
    assert.ok(scrolled > 0);
    await page.waitForFunction(() => window.heldRuns.length === 1);
    await letGo();
    await reportComplete(page);
    assert.deepEqual(await hashLines(), nativeHashLines('two-disks.d88'));
    assert.equal(await page.getAttribute('#report', 'aria-busy'), 'false');
    assert.equal(await readout(), chosen);
    assert.ok(await page.$eval('details.disk-map[data-disk="1"] .map-frame', (frame) => frame === document.activeElement));
    assert.equal(await page.evaluate(() => window.scrollY), scrolled);
    await assertAccessible(page, 'a report while its hashes are computed, then complete');

    // The hashes of an image that is no longer shown are dropped.
    await give('short.d88');
    await give('demo.d88');
    await page.waitForFunction(() => window.heldRuns.length === 2);
    await letGo();
    await page.waitForTimeout(500);
    assert.match(await page.textContent('#report-summary'), /^demo\.d88: /);
    assert.deepEqual(await hashLines(), computing);
    await letGo();
    await reportComplete(page);
    assert.deepEqual(await hashLines(), nativeHashLines('demo.d88'));

    // A file removed between the two runs: the second run's words where
    // the hashes go.
    const gone = path.join(images, 'gone-later.d88');
    fs.copyFileSync(path.join(images, 'demo.d88'), gone);
    await give('gone-later.d88');
    await page.waitForFunction(() => window.heldRuns.length === 1);
    fs.unlinkSync(gone);
    await letGo();
    await reportComplete(page);
    assert.deepEqual(await hashLines(),
      ['gone-later.d88 can no longer be read: it was moved or deleted after it was chosen. Choose it again.']);
    assert.ok(await page.$eval('#report-hashes', (list) => list.classList.contains('error')));
    assert.equal((await tableRows(page)).length, 2);
    assert.equal(await heldCount(), 0);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('an archive of 10,000 members: the skipped folded into one line, the page never held up', async () => {
    const { page, context, errors } = await openPage();
    await watchLongTasks(page);
    // As a user does it, but clicked from the page itself: the browser
    // driver's own work in the page (finding what is under the pointer)
    // would count as the page's.
    await chooseImage(page, 'many.zip');
    await page.evaluate(() => { document.querySelector('#image-list details').open = true; });
    await page.waitForSelector('#image-list details li');
    await page.evaluate(() => [...document.querySelectorAll('#image-list button')]
      .find((button) => button.textContent.startsWith('many.zip: disk.d88')).click());
    await page.evaluate(() => document.getElementById('cut-button').click());
    await page.waitForSelector('body[data-cuts="1"]', { state: 'attached' });
    await page.waitForTimeout(200);
    const longTasks = await page.evaluate(() => window.longTasks);
    console.log(`10,000-member archive: longest main-thread task ${Math.max(0, ...longTasks).toFixed(0)} ms ` +
      `(${longTasks.length} over 50 ms) over its report, its 9,999 skipped members listed, an image shown and cut`);

    assert.equal(await page.textContent('#image-list details summary'), '9,999 members skipped: not a D88 image');
    // Only the rows in view are laid out; scrolled to, a member's row is there.
    const listed = await listedImages(page);
    assert.equal(listed[0], 'many.zip: disk.d88 (1 disk)');
    assert.equal(listed[1], 'many.zip: notes/0000.txt (skipped, not a D88 image)');
    assert.ok(listed.length < 100, `${listed.length} rows laid out`);
    await page.$eval('#image-list details .rows', (box) => { box.scrollTop = 9998 * 24; });
    await page.waitForSelector('#image-list button:text("notes/9998.txt")');
    await page.$eval('#image-list details .rows', (box) => { box.scrollTop = 42 * 24; });
    await page.click('#image-list button:text("notes/0042.txt")');
    assert.equal(await page.textContent('#report-error'), 'many.zip: notes/0042.txt: skipped, not a D88 image');
    await page.click('#image-list button:text("disk.d88")');
    await setChoices(page, {});
    const cut = await cutAndCompare(page, 'many.zip', ['many.zip']);
    assert.equal(cut.files.size, 33);
    // 140,000 members: read and folded all the same.
    await chooseImage(page, 'huge.zip');
    assert.equal(await page.textContent('#image-list details summary'), '140,000 members skipped: not a D88 image');
    assert.deepEqual(await listedImages(page), ['huge.zip (not read)']);
    assert.equal(await page.textContent('#report-error'), 'huge.zip: n/000000.txt: skipped, not a D88 image');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the map on a touch screen (a 390x844 phone, an 820x1180 tablet): cells of 8 px or more, scrolled sideways, titled, tapped and keyed', async () => {
    // A tablet held upright: wider than a phone, touched all the same.
    const tablet = await browser.newContext({ viewport: { width: 820, height: 1180 }, hasTouch: true, isMobile: true });
    tablet.on('request', (request) => requests.push(request.url()));
    const onTablet = await tablet.newPage();
    await onTablet.goto(`${origin}/`);
    await onTablet.waitForSelector('body[data-ready="true"]', { state: 'attached' });
    await chooseImage(onTablet, 'demo.d88');
    await mapCells(onTablet, 1);
    const tabletMap = 'details.disk-map[data-disk="1"]';
    const tabletCell = await onTablet.$eval(`${tabletMap} rect`, (rect) => rect.getBoundingClientRect().width);
    assert.ok(tabletCell >= 8, `a cell on the tablet is ${tabletCell} px`);
    assert.ok(await onTablet.evaluate(() => document.documentElement.scrollWidth) <= 820);
    await onTablet.tap(`${tabletMap} rect[data-track="0"][data-row="5"]`);
    assert.match(await onTablet.textContent(`${tabletMap} .map-readout`), /^Track 0 \(C 0, H 0\), record 6: .*file BIOS, sector 2$/);
    await tablet.close();

    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
    context.on('request', (request) => requests.push(request.url()));
    const page = await context.newPage();
    await page.goto(`${origin}/`);
    await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
    await chooseImage(page, 'demo.d88');
    await mapCells(page, 1);
    const map = 'details.disk-map[data-disk="1"]';
    const cell = await page.$eval(`${map} rect`, (rect) => rect.getBoundingClientRect().width);
    assert.ok(cell >= 8, `a cell is ${cell} px`);
    const frame = await page.$eval(`${map} .map-frame`, (element) => [element.scrollWidth, element.clientWidth]);
    assert.ok(frame[0] > frame[1], `the map scrolls sideways: ${frame}`);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= 390);
    assert.deepEqual(await page.$$eval(`${map} .map-title`, (titles) => titles.map((title) => title.textContent)),
      ['track', 'record in track order']);
    // A tap selects the cell under the finger.
    await page.tap(`${map} rect[data-track="0"][data-row="4"]`);
    const readout = () => page.textContent(`${map} .map-readout`);
    assert.match(await readout(), /^Track 0 \(C 0, H 0\), record 5: C 0 H 0 R 5 N 1, .*file BIOS, sector 1$/);
    await page.screenshot({ path: path.join(artifacts, 'phone-map.png') });
    // The keys: the ends of a track, 10 tracks on, the next cell of another kind.
    await page.focus(`${map} .map-frame`);
    await page.keyboard.press('End');
    assert.match(await readout(), /^Track 0 \(C 0, H 0\), record 18: /);
    await page.keyboard.press('Home');
    assert.match(await readout(), /^Track 0 \(C 0, H 0\), record 1: /);
    await page.keyboard.press('PageDown');
    assert.match(await readout(), /^Track 10 \(C 5, H 0\), record 1: /);
    await page.keyboard.press('PageUp');
    await page.keyboard.press('n');
    assert.match(await readout(), /^Track 0 \(C 0, H 0\), record 5: .*file BIOS/);
    await page.keyboard.press('n');
    assert.match(await readout(), /^Track 0 \(C 0, H 0\), record 10: .*no file of the 33$/);
    await page.keyboard.press('p');
    assert.match(await readout(), /^Track 0 \(C 0, H 0\), record 9: .*file BIOS, sector 5$/);
    await assertAccessible(page, 'the map on a phone');
    await context.close();
  });

  test('an unreadable file: the error where the report goes, with focus, the earlier result gone', async () => {
    const { page, context, errors } = await openPage();
    await chooseImage(page, 'demo.d88');
    await setChoices(page, {});
    await cutInPage(page);
    const gone = path.join(images, 'gone.d88');
    fs.copyFileSync(path.join(images, 'demo.d88'), gone);
    const before = Number(await page.getAttribute('body', 'data-generation'));
    // The worker is busy with the large image while the file is removed.
    await page.setInputFiles('#file', path.join(images, 'bench64.d88'));
    await page.setInputFiles('#file', gone);
    fs.unlinkSync(gone);
    await waitForGiving(page, before + 2);
    const goneText = 'gone.d88 can no longer be read: it was moved or deleted after it was chosen. Choose it again.';
    assert.equal(await page.textContent('#report-error'), goneText);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'report-error');
    assert.equal(await page.isVisible('#result'), false);
    assert.equal(await page.isVisible('#cut'), false);
    await assertAccessible(page, 'an unreadable file');
    // Removed after its report, before Cut: said the same way, as an error.
    fs.copyFileSync(path.join(images, 'demo.d88'), gone);
    await chooseImage(page, 'gone.d88');
    fs.unlinkSync(gone);
    await setChoices(page, {});
    await cutInPage(page);
    assert.equal(await page.textContent('#result-error'), `The cut failed: ${goneText}`);
    assert.equal(await page.textContent('#status'), `The cut failed: ${goneText}`);
    assert.equal(await page.getAttribute('#status', 'role'), 'alert');
    assert.ok(await page.$eval('#status', (status) => status.classList.contains('error')));
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a returning visit, cross-origin isolated, its hashes read during the run: reports, hashes and cuts as native; a file removed before a run said as on a first visit', async () => {
    const { page, context, errors } = await openPage(undefined, { returning: true });
    const hashText = (hash) => `size ${hash.size}, CRC32 ${hash.crc32}, MD5 ${hash.md5}, SHA-1 ${hash.sha1}`;
    const hashLines = () => page.$$eval('#report-hashes li', (items) => items.map((item) => item.textContent));
    // The hash of the whole file checks every byte the reader brought.
    const cases = [
      { name: 'demo.d88', choices: {}, args: ['demo.d88'], files: 33 },
      { name: 'two-disks.d88', choices: { perDisk: true }, args: ['--per-disk', 'two-disks.d88'], files: 66 },
      { name: 'large.d88', choices: { disk: 63 }, args: ['--disk=63', 'large.d88'], files: 33 },
    ];
    for (const { name, choices, args, files } of cases) {
      await chooseImage(page, name);
      const report = await assertReportMatches(page, name);
      assert.deepEqual(await hashLines(), [`The whole file: ${hashText(report.hash)}`,
        ...report.disks.map((disk) => `Disk ${disk.index}: ${hashText(disk.hash)}`)], name);
      await setChoices(page, choices);
      assert.equal((await cutAndCompare(page, name, args)).files.size, files, name);
    }
    assert.ok(page.workers().some((worker) => worker.url().endsWith('/slice_reader.js')), 'the reader of its own ran');
    await dropImage(page, 'games.zip');
    const native = nativeMembers('games.zip');
    assert.deepEqual(await tableRows(page), native.documents[0].disks.map(expectedRow));
    await setChoices(page, { perDisk: true });
    assert.equal((await cutAndCompare(page, 'games.zip', ['--per-disk', 'games.zip'])).files.size, 99);
    await assertAccessible(page, 'a returning visit\'s cut of an archive');

    // Removed while its hashes' run waits, then before a cut.
    const goneText = (name) => `${name} can no longer be read: it was moved or deleted after it was chosen. Choose it again.`;
    await holdHashRuns(page);
    const gone = path.join(images, 'gone-isolated.d88');
    fs.copyFileSync(path.join(images, 'large.d88'), gone);
    await forgetReportTimes(page);
    await page.setInputFiles('#file', gone);
    await page.waitForFunction(() => window.heldRuns.length === 1);
    fs.unlinkSync(gone);
    await page.evaluate(() => window.heldRuns.shift()());
    await reportComplete(page);
    assert.deepEqual(await hashLines(), [goneText('gone-isolated.d88')]);
    assert.equal((await tableRows(page)).length, 64);
    await setChoices(page, {});
    await cutInPage(page);
    assert.equal(await page.textContent('#result-error'), `The cut failed: ${goneText('gone-isolated.d88')}`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a folder dropped from the desktop with an image: the folder named as one, the image read', async () => {
    const { page, context, errors } = await openPage();
    const folder = path.join(images, 'my disks');
    fs.mkdirSync(folder, { recursive: true });
    fs.copyFileSync(path.join(images, 'short.d88'), path.join(folder, 'short.d88'));
    // As the browser gets a drop of files from the desktop, by their paths.
    const cdp = await context.newCDPSession(page);
    const { x, y } = await page.$eval('#drop', (zone) => {
      const box = zone.getBoundingClientRect();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    });
    const data = { items: [], files: [folder, path.join(images, 'demo.d88')], dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) await cdp.send('Input.dispatchDragEvent', { type, x, y, data });
    await waitForGiving(page, 1);
    assert.deepEqual(await listedImages(page), ['my disks (not read)', 'demo.d88 (2 disks)']);
    assert.equal(await page.textContent('#report-error'), 'my disks is a folder: the page cannot read folders. ' +
      'Drop the images in it, or a zip of them.');
    await page.click('#image-list button:text("demo.d88")');
    await assertReportMatches(page, 'demo.d88');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the sample button: the demo image built with the page, its report and its cut', async () => {
    const { page, context, errors } = await openPage();
    await assertAccessible(page, 'a first visit');
    await page.click('#sample');
    await waitForGiving(page, 1);
    await assertReportMatches(page, 'demo.d88');
    await page.screenshot({ path: path.join(artifacts, 'sample.png'), fullPage: true });
    await assertAccessible(page, 'the sample\'s report');
    await setChoices(page, {});
    assert.equal((await cutAndCompare(page, 'demo.d88', ['demo.d88'])).files.size, 33);
    await assertAccessible(page, 'the sample\'s cut');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('offline: the page reloads from what its service worker kept, and still reads and cuts', async () => {
    const context = await browser.newContext({ viewport: { width: 1200, height: 900 }, acceptDownloads: true });
    context.on('request', (request) => requests.push(request.url()));
    const page = await context.newPage();
    await page.goto(`${origin}/`);
    await page.waitForSelector('body[data-offline="ready"]', { state: 'attached' });
    // Every file of the site was kept at once, not only those loaded so far.
    const kept = await page.evaluate(async () => {
      const names = (await caches.keys()).filter((name) => name.startsWith('d88cut-page-'));
      return (await (await caches.open(names[0])).keys()).map((request) => new URL(request.url).pathname.slice(1));
    });
    // (The service worker's own scripts are kept by the browser.)
    assert.deepEqual(kept.filter((name) => name !== '').sort(),
      pageFiles().filter((name) => !['service_worker.js', 'site_version.js'].includes(name)).sort());
    await context.setOffline(true);
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
    assert.equal(await page.evaluate(() => navigator.onLine), false);
    await page.click('#sample');
    await waitForGiving(page, 1);
    await assertReportMatches(page, 'demo.d88');
    await setChoices(page, {});
    assert.equal((await cutAndCompare(page, 'demo.d88', ['demo.d88'])).files.size, 33);
    const manifest = await page.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json());
    assert.equal(manifest.display, 'standalone');
    await context.close();
  });

  test('an update behind a server that sends only Last-Modified arrives whole, after "a new version is ready"', async () => {
    // A copy of the site, its files a year old, as a server's files are.
    const copy = path.join(artifacts, 'site-update');
    fs.cpSync(site, copy, { recursive: true });
    const yearAgo = new Date(Date.now() - 365 * 24 * 3600 * 1000);
    for (const name of fs.readdirSync(copy)) fs.utimesSync(path.join(copy, name), yearAgo, yearAgo);
    const updating = await serve(copy, { lastModified: true });
    const at = `http://127.0.0.1:${updating.address().port}/`;
    try {
      const context = await browser.newContext({ viewport: { width: 1200, height: 900 } });
      const page = await context.newPage();
      await page.goto(at);
      await page.waitForSelector('body[data-offline="ready"]', { state: 'attached' });
      await page.reload();
      await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
      // A second tab of the page, open through the update.
      const other = await context.newPage();
      await other.goto(at);
      await other.waitForSelector('body[data-ready="true"]', { state: 'attached' });
      // The new version: another page script, another index.html, another
      // version of the site, each file newer.
      const now = new Date();
      const change = (name, edit) => {
        fs.writeFileSync(path.join(copy, name), edit(fs.readFileSync(path.join(copy, name), 'utf8')));
        fs.utimesSync(path.join(copy, name), now, now);
      };
      change('app.js', (text) => `${text}\ndocument.body.dataset.build = 'two';\n`);
      change('index.html', (text) => text.replace('<title>d88cut in the browser</title>',
        '<title>d88cut in the browser, two</title>'));
      change('site_version.js', (text) => text.replace(/version: '[0-9a-f]+'/, "version: 'two'"));
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      await page.waitForSelector('#update:not([hidden])');
      // Until the reload the page stays as it was.
      assert.equal(await page.title(), 'd88cut in the browser');
      await page.screenshot({ path: path.join(artifacts, 'update-ready.png') });
      await assertAccessible(page, 'a new version ready');
      await Promise.all([page.waitForEvent('load'), page.click('#update-reload')]);
      await page.waitForSelector('body[data-build="two"]', { state: 'attached' });
      assert.equal(await page.title(), 'd88cut in the browser, two');
      // The other tab was offered it too; its Reload, once the first tab
      // has taken the new version, reloads it into that version.
      await other.waitForSelector('#update:not([hidden])');
      await Promise.all([other.waitForEvent('load'), other.click('#update-reload')]);
      await other.waitForSelector('body[data-build="two"]', { state: 'attached' });
      // A new tab: the new version whole, the old one's cache gone.
      const tab = await context.newPage();
      await tab.goto(at);
      await tab.waitForSelector('body[data-build="two"]', { state: 'attached' });
      assert.equal(await tab.title(), 'd88cut in the browser, two');
      assert.deepEqual(await tab.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('d88cut-page-'))),
        ['d88cut-page-two']);
      await context.close();
    } finally {
      updating.close();
    }
  });

  test('installable: Chromium finds the manifest and no reason the page cannot be installed', async () => {
    // Not in an incognito context, where nothing installs.
    const context = await chromium.launchPersistentContext(path.join(artifacts, 'profile'),
      { executablePath: findChromium(), args: ['--disable-gpu'] });
    context.on('request', (request) => requests.push(request.url()));
    const page = await context.newPage();
    await page.goto(`${origin}/`);
    await page.waitForSelector('body[data-offline="ready"]', { state: 'attached' });
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    await context.close();
  });

  test('the files the page loads and keeps offline stay under 1 MB; the licences it links to are none of them', () => {
    // Counted: every file the page loads and keeps offline, the files its
    // service worker keeps (as site_version.js lists them), that list and
    // the service worker itself. Any other file of the site is named apart:
    // the licences, which the page links to and never loads, are the only one.
    const kept = {};
    new Function('self', fs.readFileSync(path.join(site, 'site_version.js'), 'utf8'))(kept);
    const counted = [...kept.kSite.files, 'site_version.js', 'service_worker.js'];
    const sizes = Object.fromEntries(counted.map((name) => [name, fs.statSync(path.join(site, name)).size]));
    const total = Object.values(sizes).reduce((a, b) => a + b, 0);
    const others = fs.readdirSync(site).filter((name) => !counted.includes(name));
    console.log(`site: ${total} bytes, the files the page loads and keeps offline ` +
      `(${Object.entries(sizes).map(([n, b]) => `${n} ${b}`).join(', ')}); not loaded by the page: ${others.join(', ') || 'none'}`);
    assert.deepEqual(others, ['licenses']);
    assert.ok(total < 1024 * 1024, `${total} bytes`);
  });

  test('the footer links to the index of the licences of the libraries inside the page, and each text it names is there', async () => {
    const { page, context } = await openPage();
    // The licences are not kept for offline use: the link needs the server.
    await context.setOffline(false);
    await Promise.all([page.waitForURL(/\/licenses\/README\.txt$/), page.click('footer a')]);
    assert.equal(new URL(page.url()).pathname, '/licenses/README.txt');
    const index = await page.textContent('body');
    for (const part of ['libarchive 3.6.2, for reading archives', 'nettle 3.8.1, for MD5 and SHA-1',
      'zlib 1.2.13', 'liblzma', 'libbzip2', "emscripten's runtime", 'A nettle of your own',
      "Debian's source package nettle 3.8.1-", 'SHA-256 364f3e2b77cd7dcde83fd7c45219c834e54b0c75e428b6f894a23d12dd41cbfe']) {
      assert.ok(index.includes(part), `the index lacks '${part}'`);
    }
    const named = [...index.matchAll(/^ {2}text: {4}(.*?)(?:, the copyright file of Debian's package)?$/gm)]
      .flatMap((match) => match[1].split(', '));
    assert.deepEqual([...named, 'README.txt', 'd88cut.txt'].sort(), fs.readdirSync(path.join(site, 'licenses')).sort());
    for (const name of ['nettle-LGPL-3.txt', 'GPL-3.txt', 'd88cut.txt']) {
      const response = await page.request.get(`${origin}/licenses/${name}`);
      assert.equal(response.status(), 200, name);
      assert.match(await response.text(), name === 'd88cut.txt' ? /MIT License/ : /GNU .*GENERAL PUBLIC LICENSE/, name);
    }
    await context.close();
  });

  test('narrow window: the table becomes one block per disk, nothing wider than the screen', async () => {
    const { page, context } = await openPage({ width: 360, height: 740 });
    await chooseImage(page, 'demo.d88');
    const width = () => page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(await width() <= 360, `the page is ${await width()} px wide`);
    await page.screenshot({ path: path.join(artifacts, 'narrow.png'), fullPage: true });
    await assertAccessible(page, 'a narrow window');
    // The verdicts of what was not cut, each quoting bytes as one long word.
    await setChoices(page, { disk: 0 });
    await cutInPage(page);
    assert.ok(await width() <= 360, `with the verdict of the disk chosen the page is ${await width()} px wide`);
    await chooseImage(page, 'unlabelled.zip');
    await setChoices(page, {});
    await cutInPage(page);
    assert.ok(await width() <= 360, `with the verdicts of an archive's members the page is ${await width()} px wide`);
    await context.close();
  });

  test('keyboard only: picker, choices and Cut reached with Tab and worked with keys', async () => {
    const { page, context } = await openPage();
    await chooseImage(page, 'demo.d88');
    // After the report, focus sits on its heading; Tab walks into the form.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'report-title');
    const reached = [];
    for (let i = 0; i < 12; ++i) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.id || document.activeElement.name));
      if (reached[reached.length - 1] === 'cut-button') break;
    }
    assert.ok(reached.includes('disks') && reached.includes('mode') && reached.includes('per-disk'), reached.join());
    assert.equal(reached[reached.length - 1], 'cut-button');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#result:not([hidden])');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'result-title');
    await context.close();
  });
});
