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
import http from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';

const site = process.env.D88_SITE;
const native = process.env.D88_NATIVE;
const artifacts = process.env.D88_ARTIFACTS;
assert.ok(site && native && artifacts, 'set D88_SITE, D88_NATIVE and D88_ARTIFACTS');
const tool = (folder, name) => path.join(native, folder, name);
for (const program of [tool('d88cut', 'd88cut'), tool('d88info', 'd88info'),
  tool('builder', 'make_demo_image'), tool('bench', 'make_bench_image')]) {
  assert.ok(fs.existsSync(program), `${program} is missing: build the native programs first ` +
    '(scripts/test.sh)');
}

const images = path.join(artifacts, 'images');
const kUnlabelled = 'データ 0.d88';
const downloads = path.join(artifacts, 'downloads');

// ---- the images ----

const kDiskSizeOffset = 0x1c;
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
  fs.writeFileSync(path.join(images, 'notes.txt'), 'These are notes about my disks, not a disk image.\n');
}

function nativeInfo(name) {
  const run = spawnSync(tool('d88info', 'd88info'), ['--json', name], { cwd: images });
  return { status: run.status, json: run.status === 0 ? JSON.parse(run.stdout.toString()) : null,
    stderr: run.stderr.toString() };
}

// d88cut run as the page runs it: in a fresh folder holding the image under
// its own name, with args (the image's name among them). Returns its output
// and the files it wrote.
let nativeRuns = 0;
function nativeCut(name, args) {
  const folder = path.join(artifacts, `native-${++nativeRuns}`);
  fs.mkdirSync(folder);
  fs.symlinkSync(path.join(images, name), path.join(folder, name));
  const run = spawnSync(tool('d88cut', 'd88cut'), args, { cwd: folder });
  fs.unlinkSync(path.join(folder, name));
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

const kTypes = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm' };

function serve() {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] ?? 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
}

let server;
let origin;
let browser;
const requests = [];

before(async () => {
  writeImages();
  server = await serve();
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
async function openPage(viewport = { width: 1200, height: 900 }) {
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
  await context.setOffline(true);
  return { page, context, errors };
}

async function chooseImage(page, name) {
  await page.evaluate(() => delete document.body.dataset.reportMs);
  await page.setInputFiles('#file', path.join(images, name));
  await page.waitForSelector('body[data-report-ms]', { state: 'attached' });
}

// As a user drags a file from the desktop onto the drop zone.
async function dropImage(page, name) {
  await page.evaluate(() => delete document.body.dataset.reportMs);
  const bytes = fs.readFileSync(path.join(images, name)).toString('base64');
  const transfer = await page.evaluateHandle(([data, fileName]) => {
    const raw = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const dt = new DataTransfer();
    dt.items.add(new File([raw], fileName));
    return dt;
  }, [bytes, name]);
  await page.dispatchEvent('#drop', 'dragover', { dataTransfer: transfer });
  await page.dispatchEvent('#drop', 'drop', { dataTransfer: transfer });
  await page.waitForSelector('body[data-report-ms]', { state: 'attached' });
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
    'Name': disk.name,
    'Media': disk.write_protected ? `${media}, write-protected` : media,
    'Size (bytes)': String(disk.disk_size),
    'Tracks': `${disk.tracks_present} of ${disk.track_entries ?? 164}`,
    'Sectors': String(disk.sectors),
    'Label': disk.labelled ? 'yes' : `no: ${disk.reason}`,
    'Notes': disk.notes.length ? disk.notes.map((note) => note.text).join('\n') : 'none',
  };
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
async function cutInPage(page) {
  const before = Number(await page.getAttribute('body', 'data-cuts') ?? 0);
  await page.click('#cut-button');
  await page.waitForSelector(`body[data-cuts="${before + 1}"]`, { state: 'attached' });
}

// Cuts in the page and with the native d88cut run with args, which must be
// the arguments the page says it runs.
async function cutAndCompare(page, name, args) {
  const word = (arg) => (/^[\w@%+=:,./-]+$/.test(arg) ? arg : `'${arg}'`);
  assert.equal(await page.textContent('#command'), ['d88cut', ...args].map(word).join(' '));
  await cutInPage(page);
  const expected = nativeCut(name, args);
  const shown = async (cls) => page.$$eval(`#output .${cls}`, (spans) =>
    spans.map((span) => span.textContent.replace(/\n$/, '')));
  assert.deepEqual(await shown('stdout'), expected.stdout);
  assert.deepEqual(await shown('stderr'), expected.stderr);
  assert.match(await page.textContent('#exit-status'), new RegExp(`^Exit status ${expected.status}\\b`));
  if (expected.files.size === 0) {
    assert.equal(await page.isVisible('#downloads'), false);
    return expected;
  }
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#zip')]);
  assert.equal(download.suggestedFilename(), `${name.replace(/\.[^.]*$/, '')}.zip`);
  const zipPath = path.join(downloads, `${nativeRuns}-${download.suggestedFilename()}`);
  await download.saveAs(zipPath);
  assertSameFiles(unzip(zipPath), expected.files);
  // One file on its own, as the list offers it.
  const last = [...expected.files.keys()].pop();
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
    await page.screenshot({ path: path.join(artifacts, 'report.png'), fullPage: true });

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

    // Mode 1: both disks, the labelled one's files replacing the other's.
    await setChoices(page, { every: true });
    await cutAndCompare(page, 'demo.d88', ['demo.d88', '1']);
    // The unlabelled disk alone: nothing by label, its files in mode 1.
    await setChoices(page, { disk: 0 });
    assert.equal((await cutAndCompare(page, 'demo.d88', ['--disk=0', 'demo.d88'])).files.size, 0);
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
    assert.equal(await page.locator('#output .stderr').first().textContent(), `${cut.stderr[0]}\n`);

    await chooseImage(page, 'flagged.d88');
    await assertReportMatches(page, 'flagged.d88');
    await setChoices(page, {});
    const flaggedReport = await tableRows(page);
    assert.match(flaggedReport[0].Notes, /^1 record has status 0xB0 \(data CRC error\), first at track 0, record 5\b/);
    await cutAndCompare(page, 'flagged.d88', ['flagged.d88']);
    // The warning stands right under the file it concerns, as in a terminal.
    const shown = await page.$$eval('#output span', (spans) => spans.map((span) => span.textContent));
    const bios = shown.indexOf('cutting ... BIOS\n');
    assert.equal(shown[bios + 1], 'd88cut: warning: BIOS: read from C 0 H 0 R 5, status 0xB0 (data CRC error)\n');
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
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the 64-disk image: its report in under a second', async () => {
    const { page, context, errors } = await openPage();
    const started = Date.now();
    await chooseImage(page, 'bench64.d88');
    const wall = Date.now() - started;
    const inPage = Number(await page.getAttribute('body', 'data-report-ms'));
    assert.equal((await tableRows(page)).length, 64);
    await assertReportMatches(page, 'bench64.d88');
    console.log(`64-disk report: ${inPage.toFixed(0)} ms in the page (file read, d88info, table), ` +
      `${wall} ms from the file picker to the table`);
    assert.ok(inPage < 1000, `the report took ${inPage} ms`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the module and the page\'s files together stay well under 1 MB', () => {
    const sizes = Object.fromEntries(fs.readdirSync(site).map((name) => [name, fs.statSync(path.join(site, name)).size]));
    const total = Object.values(sizes).reduce((a, b) => a + b, 0);
    console.log(`site: ${total} bytes (${Object.entries(sizes).map(([n, b]) => `${n} ${b}`).join(', ')})`);
    assert.ok(total < 512 * 1024, `${total} bytes`);
  });

  test('narrow window: the table becomes one block per disk, nothing wider than the screen', async () => {
    const { page, context } = await openPage({ width: 360, height: 740 });
    await chooseImage(page, 'demo.d88');
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 360, `the page is ${width} px wide`);
    await page.screenshot({ path: path.join(artifacts, 'narrow.png'), fullPage: true });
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
