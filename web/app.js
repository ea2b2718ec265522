// The page: d88info and d88cut, compiled to WebAssembly, run in a worker
// on the images the user gives; this side shows their reports, maps and
// cuts. Nothing is sent anywhere; with its service worker the page loads
// and works offline.
import { argumentName } from './arguments.js';
import { Messenger } from './messenger.js';
import { showCompletion, showReport, showReportError } from './report.js';
import { resetForm, runCut, runCutAll, showCutAllCommand, showCutError, updateForm } from './cut.js';
import { clearDownloads } from './downloads.js';
import { drawMap } from './disk_map.js';
import { diskName, escapeControls, memberName } from './names.js';

const $ = (id) => document.getElementById(id);
const messenger = new Messenger(new URL('./worker.js', import.meta.url));
let facts = null; // the module's facts: { max_disks, files }

// The images given last, in the order given: { key, name, label, argName,
// size, report | null, error | null, pending, failed }, an archive giving
// one per member (its member's name in member, skipped | null, position:
// which of the archive's image members it is); and the one shown. A report
// comes first without the hashes and matches (pending until they follow),
// failed holding the words of the run that was to bring them.
let images = [];
let shown = null;
// Counts the times images were given: only the last giving is shown.
let generation = 0;
let givenAt = 0; // when the last giving began (performance.now())

// The status line: an error is announced at once (role alert) and shown
// as one.
function setStatus(text, isError = false) {
  const status = $('status');
  status.setAttribute('role', isError ? 'alert' : 'status');
  status.textContent = text;
  status.classList.toggle('error', isError);
}

// The tracks of disk index of the image shown, from the worker.
const tracksOf = (image) => (index) => messenger.request('tracks', [image.key, index, image.member, image.position]);

// A closed map of a disk, cloned for each disk of the image shown: its
// map is drawn when first opened (drawMapOnOpen()).
let closedMap = null;
function newClosedMap() {
  if (!closedMap) {
    closedMap = document.createElement('details');
    closedMap.className = 'disk-map';
    const body = document.createElement('div');
    body.textContent = 'Reading the disk\'s sectors…';
    closedMap.append(document.createElement('summary'), body);
  }
  return closedMap.cloneNode(true);
}

function showMaps(image) {
  const maps = document.createDocumentFragment();
  for (const disk of image.report?.disks ?? []) {
    const details = newClosedMap();
    details.dataset.disk = disk.index;
    details.firstChild.textContent = `Map of disk ${disk.index} (${diskName(disk)})`;
    maps.append(details);
  }
  $('maps').replaceChildren(maps);
}

// Draws the map of details, one of the image shown's, when it is first
// opened (its toggle event, taken by the maps' box as it passes down).
function drawMapOnOpen({ target: details }) {
  if (!details.matches?.('details.disk-map') || !details.open || details.dataset.drawn) return;
  const image = shown;
  const disk = image.report.disks.find((each) => String(each.index) === details.dataset.disk);
  const body = details.lastChild;
  details.dataset.drawn = 'pending';
  // A map that cannot be drawn says so as one whose sectors cannot be read.
  let read = false;
  Promise.all([tracksOf(image)(disk.index), messenger.request('reads', [image.key, disk.index, image.member, image.memberEncoding])]).then(
    ([tracks, reads]) => {
      read = true;
      if (shown !== image) return;
      drawMap(body, disk, tracks, reads, facts.files, image.report.size);
      details.dataset.drawn = 'true';
    }).catch((error) => {
    body.textContent = read ? `The map could not be drawn: ${error.message}`
      : `The sectors could not be read: ${error.message}`;
    details.dataset.drawn = 'error';
  });
}

// Counts the calls of showImage: only the last one shows its image.
let showings = 0;

// Shows image (one of those given) in the report and the Cut, reported
// again first when the lists of known dumps changed since its report (said
// on the status line when announce is true; the lists' own line stays).
function showImage(image, focus = true, announce = true) {
  const mine = ++showings;
  if (image.key === null || image.listsVersion === listsVersion) {
    showReported(image, focus);
    return;
  }
  if (announce) setStatus(`Reading ${image.label} against the lists of known dumps…`);
  reportAgain(image).then(() => {
    if (mine !== showings || !images.includes(image)) return;
    showReported(image, focus);
    if (announce) setStatus(`${image.label}: read against ${plural(lists.length, 'list')} of known dumps.`);
  }, (error) => setStatus(`Could not read ${image.label} again: ${error.message}`, true));
}

// What of image's report is still to come, or why it will not: for
// showCompletion().
const completionOf = (image) => ({ pending: Boolean(image.pending), failed: image.failed ?? null,
  matching: lists.length > 0 });

// Notes which lists' version the report shown, image's, was made against,
// once complete, for whoever waits on one.
function noteListsVersion(image) {
  if (image.pending) delete $('report').dataset.listsVersion;
  else $('report').dataset.listsVersion = String(image.listsVersion ?? 0);
}

// Fills in the hashes and matches of the report shown, image's, in place.
function showCompleted(image) {
  showCompletion(image.report, completionOf(image));
  noteListsVersion(image);
}

function showReported(image, focus) {
  $('report').removeAttribute('aria-busy');
  delete $('report').dataset.listsVersion;
  buttons.get(shown)?.setAttribute('aria-current', 'false');
  shown = image;
  buttons.get(image)?.setAttribute('aria-current', 'true');
  $('result').hidden = true;
  clearDownloads();
  if (image.report) {
    showReport(image.label, image.report, facts.max_disks, completionOf(image));
    noteListsVersion(image);
    const read = readImages();
    resetForm(image, read);
    showCutAllCommand(read);
  } else {
    showReportError(image.label, image.archive ? null : image.size ?? null, image.error, image.notD88);
    $('cut').hidden = true;
  }
  showMaps(image);
  if (focus) (image.report ? $('report-title') : $('report-error')).focus();
}

// The files given last that d88info could read (an archive once, by its
// first image member read).
function readImages() {
  const keys = new Set();
  return images.filter((image) => image.report && !keys.has(image.key) && keys.add(image.key));
}

// The button of each image listed (made as the list is laid out).
let buttons = new WeakMap();

// The button that shows image, labelled with what it is.
function imageButton(image) {
  const li = document.createElement('li');
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'link';
  button.dataset.key = image.key;
  const what = image.report ? `${image.report.disk_count} disk${image.report.disk_count === 1 ? '' : 's'}`
    : image.skipped ? `skipped, ${image.skipped}` : 'not read';
  button.textContent = `${image.label} (${what})`;
  button.setAttribute('aria-current', String(image === shown));
  button.addEventListener('click', () => showImage(image));
  buttons.set(image, button);
  li.append(button);
  return li;
}

// Appends make(item) of each of items to list a part at a time, a task
// each, so that no long list holds the page up.
function appendInParts(list, items, make, part = 100) {
  let at = 0;
  const next = () => {
    const fragment = document.createDocumentFragment();
    for (const end = Math.min(items.length, at + part); at < end; ++at) fragment.append(make(items[at]));
    list.append(fragment);
    if (at < items.length) setTimeout(next, 0);
  };
  next();
}

// Lays out in box (which scrolls) the buttons of members on screen alone,
// each a row of kRow px, and those that come into view as it scrolls: a
// list of 10,000 laid out whole would be laid out again with every change.
const kRow = 24;
function showRows(box, members) {
  const list = document.createElement('ul');
  list.style.height = `${members.length * kRow}px`;
  box.replaceChildren(list);
  let shownFrom = -1;
  let shownTo = -1;
  const update = () => {
    const from = Math.max(0, Math.floor(box.scrollTop / kRow) - 10);
    const to = Math.min(members.length, Math.ceil((box.scrollTop + box.clientHeight) / kRow) + 10);
    if (from === shownFrom && to === shownTo) return;
    shownFrom = from;
    shownTo = to;
    const rows = [];
    for (let i = from; i < to; ++i) {
      const row = imageButton(members[i]);
      row.style.top = `${i * kRow}px`;
      rows.push(row);
    }
    list.replaceChildren(...rows);
  };
  box.addEventListener('scroll', update, { passive: true });
  update();
}

// The images given, each a button; an archive's skipped members folded
// into one line per reason ("9,999 members skipped: not a D88 image"),
// whose buttons are laid out as they come into view once it is opened.
function showImageList() {
  const list = $('image-list');
  list.replaceChildren();
  buttons = new WeakMap();
  const skipped = new Map(); // reason -> members skipped for it
  const items = [];
  for (const image of images) {
    if (!image.skipped) {
      items.push(image);
      continue;
    }
    if (!skipped.has(image.skipped)) {
      skipped.set(image.skipped, []);
      items.push({ folded: image.skipped });
    }
    skipped.get(image.skipped).push(image);
  }
  appendInParts(list, items, (item) => {
    if (!item.folded) return imageButton(item);
    const members = skipped.get(item.folded);
    if (members.length === 1) return imageButton(members[0]);
    const li = document.createElement('li');
    const group = document.createElement('details');
    group.className = 'skipped';
    const summary = document.createElement('summary');
    summary.textContent = `${members.length.toLocaleString('en-US')} members skipped: ${item.folded}`;
    const box = document.createElement('div');
    box.className = 'rows';
    group.append(summary, box);
    group.addEventListener('toggle', () => showRows(box, members), { once: true });
    li.append(group);
    return li;
  });
  $('image-nav').hidden = images.length < 2;
}

// The entries of an archive's members, opened (the worker's answer) from
// file: each image member with its report, each skipped one with its
// reason, each one not read with d88info's line; a line of the archive
// itself as an entry of the archive.
function memberEntries(file, opened) {
  let position = 0;
  const entries = opened.members.map((member) => {
    const label = member.member === null ? escapeControls(file.name)
      : `${escapeControls(file.name)}: ${memberName(member.member, member.encoding)}`;
    return {
      key: opened.key, name: file.name, argName: argumentName(file.name), size: file.size, archive: true,
      member: member.member, memberEncoding: member.encoding, label, report: member.report ?? null, position: member.report ? position++ : null,
      skipped: member.skipped ?? null, notD88: false,
      error: member.error ? `${label}: ${member.error}` : member.skipped ? `${label}: skipped, ${member.skipped}` : null,
    };
  });
  // Whether d88cut cuts the archive as the one image it holds (else each
  // image member into a folder of its own).
  const single = entries.filter((entry) => entry.report).length === 1 &&
    !entries.some((entry) => entry.error && !entry.skipped && entry.member !== null);
  for (const entry of entries) {
    entry.singleImage = single;
    entry.members = entries;
  }
  return entries;
}

// The entries of file (its name and size), opened or reported again (the
// worker's answer): an archive's members, or the image itself. Each notes
// the lists' version it was reported against.
function entriesOf(file, opened, version) {
  const entries = opened.members ? memberEntries(file, opened) : [{ key: opened.key, name: file.name,
    label: escapeControls(file.name), argName: argumentName(file.name), size: file.size, member: null, position: 0,
    report: opened.report, notD88: opened.status === 1 && !opened.unreadable,
    error: opened.error ?? (opened.lines.map((line) => line.text).join('\n') ||
      `d88info exited with status ${opened.status}`) }];
  for (const entry of entries) entry.listsVersion = version;
  return entries;
}

// Reads file in the worker; returns its images (an archive's members), or
// null when a later giving has taken its place. Their reports are of the
// disks alone: completeReports() brings the rest.
async function openImage(file, mine) {
  const version = listsVersion;
  const opened = await messenger.request('open', [file]);
  mark('report answered');
  // Many members read in a task of their own, apart from taking the answer.
  if ((opened.members?.length ?? 0) > kManyEntries) await nextTask();
  const entries = entriesOf(file, opened, version);
  for (const entry of entries) entry.pending = Boolean(entry.report);
  if (mine !== generation) {
    messenger.request('close', [opened.key]);
    return null;
  }
  return entries;
}

// The complete report of the file with key (the worker's report()), taken
// by its entries in images (the image, or every member of its archive): an
// entry whose report it does not bring keeps the one it has, failed with
// the run's words. Returns those entries, or null when none is left (the
// result is then dropped).
async function completeReport(key) {
  const version = listsVersion;
  let opened;
  try {
    opened = await messenger.request('report', [key]);
  } catch (error) {
    opened = { error: error.message, unreadable: true };
  }
  const same = images.filter((other) => other.key === key);
  if (same.length === 0) return null;
  // A run asked for after this one, against later lists, may answer first.
  if (same.some((entry) => entry.completedFor > version)) return same;
  if ((opened.members?.length ?? 0) > kManyEntries) await nextTask();
  const fresh = opened.unreadable ? [] : entriesOf({ name: same[0].name, size: same[0].size }, opened, version);
  const whole = fresh.length === same.length;
  same.forEach((entry, i) => {
    entry.listsVersion = version;
    entry.completedFor = version;
    if (!entry.report) return;
    entry.pending = false;
    entry.failed = null;
    if (whole && fresh[i].report) entry.report = fresh[i].report;
    else entry.failed = (whole ? fresh[i].error : null) ?? opened.error ?? `${escapeControls(entry.name)} has changed since it was chosen: choose it again`;
  });
  return same;
}

// Completes the reports of giving mine, one file at a time, in the order
// given; each filled in place when it is the one shown. Stops once a
// later giving has taken their place (its results dropped).
async function completeReports(mine) {
  const keys = [...new Set(images.filter((image) => image.pending).map((image) => image.key))];
  for (const key of keys) {
    const entries = await completeReport(key);
    if (mine !== generation) return;
    if (entries?.includes(shown)) showCompleted(shown);
  }
  await afterPaint();
  if (mine === generation) document.body.dataset.completeMs = (performance.now() - givenAt).toFixed(1);
}

// Reports image's file again against the lists given now, in place.
async function reportAgain(image) {
  const entries = await completeReport(image.key);
  if (entries === null) throw new Error(`${escapeControls(image.name)} is no longer given`);
}

// Resolves once the browser has drawn the page as it stands: a task queued
// from the next frame's animation callback runs after that frame's style,
// layout and paint. A hidden page draws nothing, and waits for nothing.
function afterPaint() {
  if (document.hidden) return Promise.resolve();
  return new Promise((resolve) => {
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    });
  });
}

// The steps of showing an image's report, as performance marks (each
// giving's replacing the last) for whoever profiles the page.
function mark(name) {
  performance.clearMarks(name);
  performance.mark(name);
}

// Past this many entries (an archive's members), the steps of showing
// them each take a task of their own.
const kManyEntries = 1000;
const nextTask = () => new Promise((resolve) => { setTimeout(resolve, 0); });

// What the page says of a folder given (dropped): it reads files alone.
const folderText = (name) => `${escapeControls(name)} is a folder: the page cannot read folders. Drop the images in it, ` +
  'or a zip of them.';

// Takes the files given (picked or dropped), in order; the first is shown.
// folders names those of them that are folders, which are not read.
async function takeFiles(files, folders = new Set()) {
  if (files.length === 0) return;
  const mine = ++generation;
  const started = performance.now();
  givenAt = started;
  mark('report given');
  const first = escapeControls(files[0].name);
  setStatus(files.length === 1 ? `Reading ${first}…` : `Reading ${files.length} images…`);
  const taken = [];
  for (const file of files) {
    if (folders.has(file.name)) {
      taken.push({ key: null, name: file.name, label: escapeControls(file.name), size: null, member: null, position: 0,
        report: null, notD88: false, error: folderText(file.name) });
      continue;
    }
    const entries = await openImage(file, mine);
    if (entries === null) {
      for (const key of new Set(taken.map((earlier) => earlier.key))) messenger.request('close', [key]);
      return;
    }
    for (const entry of entries) taken.push(entry); // (more members than a call takes arguments)
  }
  for (const key of new Set(images.map((old) => old.key))) messenger.request('close', [key]);
  images = taken;
  // For many, the list and the report each in a task of its own (an
  // archive of 10,000 members takes tens of milliseconds for each).
  const many = taken.length > kManyEntries;
  if (many) await nextTask();
  if (mine !== generation) return;
  showImageList();
  if (many) await nextTask();
  if (mine !== generation) return;
  // An archive's first image member read, rather than a skipped one.
  showImage(images[0].archive ? images.find((image) => image.key === images[0].key && image.report) ?? images[0]
    : images[0]);
  mark('report built');
  const elapsed = performance.now() - started;
  document.body.dataset.generation = String(mine);
  const members = images.filter((image) => image.archive && image.member !== null).length;
  const dropped = droppedCut?.generation === mine ? ` ${droppedCut.text}` : '';
  setStatus((files.length === 1 && members > 1
    ? `${first}: ${members} members read in ${Math.round(elapsed)} ms; the list above gives each one.`
    : files.length === 1 ? `${first}: read in ${Math.round(elapsed)} ms.`
    : `${files.length} images read in ${Math.round(elapsed)} ms; the first is shown, the list above gives the others.`) +
    dropped);
  // The hashes' run asked for at once, the table's time taken once the
  // browser has drawn it.
  const completing = completeReports(mine);
  await afterPaint();
  if (mine === generation) {
    mark('report shown');
    document.body.dataset.reportMs = (performance.now() - started).toFixed(1);
  }
  await completing;
}

function take(files, folders) {
  takeFiles([...(files ?? [])], folders).catch((error) => {
    setStatus(`Could not read the image: ${error.message}`, true);
  });
}

const plural = (count, word) => `${count} ${word}${count === 1 ? '' : 's'}`;

// The lists of known dumps given, in order: { key, name }; and a count of
// their changes, so that a report made before the last is made again when
// its image is next shown.
let lists = [];
let listsVersion = 0;

// The lists kept, each with a button that removes it.
function showLists() {
  const list = $('list-list');
  list.replaceChildren(...lists.map((given) => {
    const item = document.createElement('li');
    const name = document.createElement('span');
    name.textContent = escapeControls(given.name);
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.textContent = 'Remove';
    remove.setAttribute('aria-label', `Remove ${escapeControls(given.name)}`);
    remove.dataset.list = given.name;
    remove.addEventListener('click', () => removeList(given));
    item.append(name, ' ', remove);
    return item;
  }));
  list.hidden = lists.length === 0;
}

// What d88info says of the lists just given that it cannot read (left
// out) or of whose entries it cannot use some (the rest used), announced.
function showListProblems(problems) {
  const box = $('list-problems');
  box.replaceChildren(...problems.flatMap(({ name: given, lines, used }) => {
    const name = escapeControls(given);
    const said = lines.map((line) => {
      const p = document.createElement('p');
      p.textContent = line;
      return p;
    });
    const verdict = document.createElement('p');
    verdict.textContent = used ? `The rest of ${name} is used.` : `${name} is not used.`;
    return [...said, verdict];
  }));
}

// Reads the lists given, in order, and reports the image shown again.
async function takeLists(files) {
  if (files.length === 0) return;
  setStatus(files.length === 1 ? `Reading the list ${escapeControls(files[0].name)}…` : `Reading ${files.length} lists…`);
  const problems = [];
  for (const file of files) {
    const { key, lines } = await messenger.request('addList', [file]);
    const said = lines.map((line) => line.text);
    if (key !== null) lists.push({ key, name: file.name });
    if (key === null || said.length > 0) problems.push({ name: file.name, lines: said, used: key !== null });
  }
  // Counted as a change once the module uses them: a report asked for
  // before may have been made without them.
  await messenger.request('useLists');
  ++listsVersion;
  showListProblems(problems);
  showLists();
  document.body.dataset.listsVersion = String(listsVersion);
  const taken = files.length - problems.filter((problem) => !problem.used).length;
  setStatus(`${plural(taken, 'list')} of known dumps read` +
    (taken < files.length ? `, ${files.length - taken} not` : '') +
    `: ${plural(lists.length, 'list')} used for every image.`, taken < files.length);
  if (shown) showImage(shown, false, false);
}

async function removeList(given) {
  await messenger.request('removeList', [given.key]);
  await messenger.request('useLists');
  const at = lists.indexOf(given);
  lists = lists.filter((other) => other !== given);
  ++listsVersion;
  showLists();
  document.body.dataset.listsVersion = String(listsVersion);
  // The focus to the next list's button, or the picker when none is left.
  const next = $('list-list').querySelectorAll('button')[Math.min(at, lists.length - 1)];
  (next ?? $('lists')).focus();
  setStatus(`${escapeControls(given.name)} removed: ${plural(lists.length, 'list')} of known dumps used.`);
  if (shown) showImage(shown, false, false);
}

// The sample: the demo image the build wrote, gzipped, from the page's own
// files.
async function takeSample() {
  const response = await fetch('demo.d88.gz');
  if (!response.ok) throw new Error(`the sample is missing (${response.status})`);
  const inflated = response.body.pipeThrough(new DecompressionStream('gzip'));
  const blob = await new Response(inflated).blob();
  await takeFiles([new File([blob], 'demo.d88')]);
}

// A cut dropped because other files were given (of giving generation):
// its words, said again on the line that giving ends with, which replaces
// them at once. { generation, text } | null.
let droppedCut = null;

// What the page says of a cut dropped because the user moved on, and what
// to do to have it: what names the image cut, or for Cut all the images
// ("2 images", cutAll the words of its button); given: whether the image
// is still among those given (else a later choice took its place).
function droppedText(what, cutAll, given) {
  const intro = `The cut of ${what} ended after ${cutAll || !given ? 'other files were' : 'another image was'} ` +
    'chosen, and is not shown; to cut ';
  if (cutAll) return `${intro}them, choose or drop these ${what} again, then press ${cutAll}.`;
  return given ? `${intro}it, show ${what} again from the list of images, then press Cut.`
    : `${intro}it, choose or drop ${what} again, then press Cut.`;
}

function wire() {
  $('maps').addEventListener('toggle', drawMapOnOpen, true);
  const input = $('file');
  input.addEventListener('change', () => {
    const files = [...input.files];
    // Cleared, so that choosing the same file again is a new choice.
    input.value = '';
    take(files);
  });
  const listInput = $('lists');
  listInput.addEventListener('change', () => {
    const files = [...listInput.files];
    listInput.value = '';
    takeLists(files).catch((error) => setStatus(`Could not read the lists: ${error.message}`, true));
  });
  $('sample').addEventListener('click', () => {
    takeSample().catch((error) => setStatus(`Could not load the sample: ${error.message}`, true));
  });
  const zone = $('drop');
  // A file dropped anywhere on the page is taken, never opened by the browser.
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    zone.classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) zone.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    zone.classList.remove('dragging');
    // A folder dropped comes as a File that cannot be read: named as such.
    const folders = new Set([...(event.dataTransfer?.items ?? [])].map((item) => item.webkitGetAsEntry?.())
      .filter((entry) => entry?.isDirectory).map((entry) => entry.name));
    take(event.dataTransfer && event.dataTransfer.files, folders);
  });
  $('cut-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const image = shown;
    const all = event.submitter?.id === 'cut-all-button';
    const button = event.submitter ?? $('cut-button');
    button.disabled = true;
    const what = all ? `${readImages().length} images` : image.label;
    setStatus(`Cutting ${what}…`);
    const started = performance.now();
    // A result belongs to what was shown when it was asked for.
    const mine = generation;
    const isCurrent = all ? () => generation === mine : () => shown === image && generation === mine;
    const cutAll = all ? $('cut-all-button').textContent : null;
    (all ? runCutAll(readImages(), messenger, isCurrent)
      : runCut(image, messenger, facts, tracksOf(image), isCurrent)).then(
      (result) => {
        if (!result.dropped) {
          setStatus(`${what}: ${result.files.length} file${result.files.length === 1 ? '' : 's'} cut.`);
          return;
        }
        const text = droppedText(what, cutAll, generation === mine && images.includes(image));
        if (generation !== mine) droppedCut = { generation, text };
        setStatus(text);
      },
      (error) => {
        if (!isCurrent()) return;
        setStatus(`The cut failed: ${error.message}`, true);
        showCutError(`The cut failed: ${error.message}`);
      }).finally(() => {
      button.disabled = false;
      document.body.dataset.cutMs = (performance.now() - started).toFixed(1);
      // How many cuts have been shown, for whoever waits on one.
      document.body.dataset.cuts = String(Number(document.body.dataset.cuts ?? 0) + 1);
    });
  });
  $('cut-form').addEventListener('change', (event) => {
    if (event.target.id === 'disk-choice') $('disks-one').checked = true;
    if (shown?.report) {
      const read = readImages();
      updateForm(shown, event, read);
      showCutAllCommand(read);
    }
  });
}

wire();
messenger.request('ready').then(
  (moduleFacts) => {
    facts = moduleFacts;
    $('sample').disabled = false;
    setStatus('Ready: no image yet.');
    document.body.dataset.ready = 'true';
  },
  (error) => setStatus(`The programs could not be loaded: ${error.message}`, true),
);

// Installable and offline: the service worker keeps the page's own files,
// a version at a time. A new version, once all of it is kept, is offered:
// the page reloads into it when the user says so.
function offerUpdate(worker) {
  $('update').hidden = false;
  $('update-reload').onclick = () => {
    if (worker.state === 'activating' || worker.state === 'activated') return window.location.reload(); // (taken in another tab)
    navigator.serviceWorker.addEventListener('controllerchange', () => window.location.reload());
    worker.postMessage('take-over');
  };
}

if ('serviceWorker' in navigator) {
  // The HTTP cache is passed by for its scripts too (site_version.js names
  // the version), so that a server's Last-Modified alone cannot hide one.
  navigator.serviceWorker.register('service_worker.js', { updateViaCache: 'none' }).then((registration) => {
    navigator.serviceWorker.ready.then(() => { document.body.dataset.offline = 'ready'; });
    // A page the service worker controls is of a version: a later one is new.
    if (registration.waiting && navigator.serviceWorker.controller) offerUpdate(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed' && navigator.serviceWorker.controller) offerUpdate(worker);
      });
    });
  }, () => {});
}
