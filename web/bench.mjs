// The page against the native programs, in Debian's chromium: the report
// of a 250 MB image (64 disks read, 200 MB past them), its table shown
// against d88info --json and complete with every byte hashed against
// d88info --json --hash, and the cut of the 64-disk image with a folder
// per disk, each timed in the page and natively in turn, run after run, so that the machine's load
// weighs on both alike. Prints the median of each, the median of the
// ratios of each run's pair, and the load average before and after. Each
// is timed twice: as a returning user has the page (loaded once, its
// service worker in control, then reloaded: cross-origin isolated, so that
// its worker's reads overlap its runs) and on a first visit (not isolated:
// the reads before each run).
//   node web/bench.mjs [RUNS]
// D88_SITE (default build/web/site) and D88_NATIVE (default build/package,
// the optimised build: cmake --workflow --preset release) as for the
// browser tests.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { findChromium, serve } from './test/harness.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const site = path.resolve(process.env.D88_SITE ?? path.join(root, 'build/web/site'));
const native = path.resolve(process.env.D88_NATIVE ?? path.join(root, 'build/package'));
const runs = Number(process.argv[2] ?? 5);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'd88-page-bench-'));

// One run of a native program in a fresh folder, in ms.
function nativeMs(program, args, cwd) {
  fs.rmSync(path.join(cwd, 'out'), { recursive: true, force: true });
  fs.mkdirSync(path.join(cwd, 'out'));
  const started = process.hrtime.bigint();
  const run = spawnSync(program, args, { cwd: path.join(cwd, 'out'), stdio: ['ignore', 'ignore', 'inherit'] });
  if (run.status !== 0) throw new Error(`${program} exited with ${run.status}`);
  return Number(process.hrtime.bigint() - started) / 1e6;
}
const loadText = () => os.loadavg().map((load) => load.toFixed(1)).join(' ');

const bench64 = path.join(scratch, 'bench64.d88');
execFileSync(path.join(native, 'bench', 'make_bench_image'), [bench64]);
const one = fs.readFileSync(bench64);
const big = path.join(scratch, 'big.d88');
fs.writeFileSync(big, Buffer.concat([one, one, one, one, one]));

// The highest resident memory any of the browser's renderers reached
// (VmHWM), in MiB: the page and its worker run in one.
function rendererPeakMiB(profile) {
  let peak = 0;
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!command.includes('--type=renderer') || !command.includes(profile)) continue;
      const hwm = /VmHWM:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (hwm) peak = Math.max(peak, Number(hwm[1]) / 1024);
    } catch {
      // gone meanwhile
    }
  }
  return peak;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
function line(what, { page: inPage, native: alone }) {
  const ratios = inPage.map((ms, i) => ms / alone[i]);
  console.log(`  ${what}: ${median(inPage).toFixed(0)} ms in the page, ${median(alone).toFixed(0)} ms native ` +
    `(${(median(inPage) / median(alone)).toFixed(2)} times; of each run's pair ${median(ratios).toFixed(2)}, ` +
    `${Math.min(...ratios).toFixed(2)}-${Math.max(...ratios).toFixed(2)})`);
}

// The runs in a browser of its own (a fresh profile), the page loaded once
// and, for a returning visit, reloaded once its service worker keeps it.
async function benchVisit(origin, returning) {
  const profile = path.join(scratch, returning ? 'returning' : 'first');
  const browser = await chromium.launchPersistentContext(profile, { executablePath: findChromium(), args: ['--disable-gpu'] });
  try {
    const page = await browser.newPage();
    await page.goto(origin);
    await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
    if (returning) {
      await page.waitForSelector('body[data-offline="ready"]', { state: 'attached' });
      await page.reload();
      await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
    }
    const isolated = await page.evaluate(() => self.crossOriginIsolated);
    // The page shows the table from a run of d88info --json, then completes
    // it from one of d88info --json --hash; the native ones the same.
    const tableWords = ['--json'];
    const reportWords = ['--json', '--hash'];
    const table = { page: [], native: [] };
    const report = { page: [], native: [] };
    const cut = { page: [], native: [] };
    const loadBefore = loadText();
    for (let i = 0; i < runs; ++i) {
      for (const [file, timed] of [[big, true], [bench64, false]]) {
        await page.evaluate(() => {
          delete document.body.dataset.reportMs;
          delete document.body.dataset.completeMs;
        });
        await page.setInputFiles('#file', file);
        await page.waitForSelector('body[data-complete-ms]', { state: 'attached', timeout: 60000 });
        if (!timed) continue;
        table.page.push(Number(await page.getAttribute('body', 'data-report-ms')));
        report.page.push(Number(await page.getAttribute('body', 'data-complete-ms')));
      }
      const d88info = path.join(native, 'd88info', 'd88info');
      table.native.push(nativeMs(d88info, [...tableWords, big], scratch));
      report.native.push(nativeMs(d88info, [...reportWords, big], scratch));
      await page.check('input[name=disks][value=all]');
      await page.check('input[name=mode][value=label]');
      await page.setChecked('#per-disk', true);
      const before = Number(await page.getAttribute('body', 'data-cuts') ?? 0);
      await page.click('#cut-button');
      await page.waitForSelector(`body[data-cuts="${before + 1}"]`, { state: 'attached', timeout: 60000 });
      cut.page.push(Number(await page.getAttribute('body', 'data-cut-ms')));
      cut.native.push(nativeMs(path.join(native, 'd88cut', 'd88cut'), ['--per-disk', bench64], scratch));
    }
    console.log(`${returning ? 'A returning visit' : 'A first visit'} (crossOriginIsolated ${isolated}), ${runs} runs:`);
    line(`table of the 250 MB image shown (d88info ${tableWords.join(' ')})`, table);
    line(`report of the 250 MB image complete (d88info ${reportWords.join(' ')})`, report);
    line('per-disk cut of the 64-disk image', cut);
    console.log(`  load average (1, 5, 15 minutes): ${loadBefore} before, ${loadText()} after`);
    console.log(`  renderer's peak resident memory over all the runs: ${rendererPeakMiB(profile).toFixed(0)} MiB`);
  } finally {
    await browser.close();
  }
}

const server = await serve(site);
try {
  const origin = `http://127.0.0.1:${server.address().port}/`;
  await benchVisit(origin, true);
  await benchVisit(origin, false);
} finally {
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
