// The cut of one image: the form's choices as d88cut's arguments, the
// warning when later disks would replace earlier files, and what d88cut
// printed, wrote and left out.
import { argumentName, shellWord } from './arguments.js';
import { showDownloads } from './downloads.js';
import { diskName } from './names.js';

const $ = (id) => document.getElementById(id);
const plural = (count, word) => `${count} ${word}${count === 1 ? '' : 's'}`;

const everyMode = () => document.querySelector('input[name=mode]:checked').value === 'every';
const oneDisk = () => document.querySelector('input[name=disks]:checked').value === 'one';

// The disks of image that d88cut cuts with the form's choices.
function processedDisks(image) {
  const disks = oneDisk()
    ? image.report.disks.filter((disk) => String(disk.index) === $('disk-choice').value)
    : image.report.disks;
  return everyMode() ? disks : disks.filter((disk) => disk.labelled);
}

// d88cut's arguments for image with the form's choices: an archive's
// member is cut by cutting the archive (each of its image members), or,
// with one disk chosen, that member alone (--member).
export function cutArguments(image) {
  const args = [];
  if ($('per-disk').checked) args.push('--per-disk');
  if (oneDisk() && image.archive) args.push(`--member=${image.member}`);
  if (oneDisk()) args.push(`--disk=${$('disk-choice').value}`);
  args.push(image.argName);
  if (everyMode()) args.push('1');
  return args;
}

let perDiskTouched = false;

// Brings the form up to date with its choices: the command it runs, a
// folder per disk taken by default when more than one disk is cut (until
// the user sets it), and the warning when they would share one folder.
export function updateForm(image, event) {
  if (event?.target?.id === 'per-disk') perDiskTouched = true;
  const several = processedDisks(image).length > 1;
  if (!perDiskTouched) $('per-disk').checked = several;
  const warning = $('per-disk-warning');
  warning.hidden = !(several && !$('per-disk').checked);
  warning.textContent = 'More than one disk is cut into the same folder: each later disk\'s files ' +
    'replace the earlier ones of the same name. Take a folder per disk to keep them all.';
  $('command').textContent = ['d88cut', ...cutArguments(image)].map(shellWord).join(' ');
}

// Sets the form for a newly shown image.
export function resetForm(image) {
  const choice = $('disk-choice');
  choice.replaceChildren(
    ...image.report.disks.map((disk) => {
      const option = document.createElement('option');
      option.value = String(disk.index);
      option.textContent = `${disk.index}: ${diskName(disk)}${disk.labelled ? ' (labelled)' : ''}`;
      return option;
    }),
  );
  perDiskTouched = false;
  $('cut').hidden = false;
  updateForm(image);
}

function listItems(element, intro, items) {
  element.replaceChildren(intro);
  if (items.length > 0) {
    const list = document.createElement('ul');
    for (const item of items) {
      const li = document.createElement('li');
      li.textContent = item;
      list.append(li);
    }
    element.append(list);
  }
  element.hidden = false;
}

// The lines in one span per run of lines of one stream and encoding (a
// span per line makes a cut of 64 disks slow to lay out).
function showOutput(lines) {
  const pre = $('output');
  pre.replaceChildren();
  let span = null;
  let text = '';
  const flush = () => {
    if (span) span.textContent = text;
  };
  for (const line of lines) {
    const className = line.stream === 2 ? 'stderr' : 'stdout';
    if (!span || span.className !== className || span.dataset.encoding !== line.encoding) {
      flush();
      span = document.createElement('span');
      span.className = className;
      span.dataset.encoding = line.encoding;
      if (line.encoding === 'shift_jis') span.lang = 'ja'; // Japanese glyphs for its kanji
      pre.append(span);
      text = '';
    }
    text += `${line.text}\n`;
  }
  flush();
  if (lines.length === 0) pre.textContent = '(nothing)';
}

// The tracks the files lie on, as "0, 11, 65-78".
function fileTracks(facts) {
  const tracks = [...new Set(facts.files.flatMap((file) => file.sectors.map(([t]) => t)))].sort((a, b) => a - b);
  const spans = [];
  for (const t of tracks) {
    const last = spans[spans.length - 1];
    if (last && last[1] === t - 1) last[1] = t;
    else spans.push([t, t]);
  }
  return spans.map(([a, b]) => (a === b ? `${a}` : `${a}-${b}`)).join(', ');
}

// Why nothing was cut. By label: each unlabelled disk's verdict. In mode 1
// d88cut took every disk, so the reason is that none of the files'
// sectors is on it (from the disk's tracks, as the map shows them).
async function explainNothing(image, disks, facts, tracksOf) {
  const why = $('why-nothing');
  if (!everyMode()) {
    const unlabelled = (oneDisk() ? disks : image.report.disks).filter((disk) => !disk.labelled);
    listItems(why, unlabelled.length > 0 ? 'No file was cut. The disks without the label, and why:' : 'No file was cut.',
      unlabelled.map((disk) => `disk ${disk.index} (${diskName(disk)}): ${disk.reason}`));
    return;
  }
  const items = [];
  for (const disk of disks) {
    const tracks = await tracksOf(disk.index);
    const records = tracks.reduce((sum, track) => sum + track.records.length, 0);
    const ids = new Set(tracks.flatMap(({ track, records }) =>
      records.map((rec) => `${track}/${rec.c}/${rec.h}/${rec.r}/${rec.n}`)));
    const present = facts.files.filter((file) =>
      file.sectors.some(([t, c, h, r]) => ids.has(`${t}/${c}/${h}/${r}/${file.n}`))).length;
    items.push(`disk ${disk.index} (${diskName(disk)}): ` + (present === 0
      ? `none of the 33 files' sectors is on the disk (they lie on tracks ${fileTracks(facts)}; ` +
        `the disk holds ${plural(records, 'record')})`
      : `${present} of the 33 files have sectors on the disk, yet none could be cut`));
  }
  listItems(why, 'No file was cut, though mode 1 takes every disk: the files\' sectors are absent.', items);
}

// The names of the 33 that no folder kept: with a folder per disk, per
// processed disk; else in the one folder.
function showMissing(result, disks, facts) {
  const names = facts.files.map((file) => file.name);
  const kept = new Set(result.files.map((file) => file.path));
  const perDisk = $('per-disk').checked;
  const items = [];
  for (const folder of perDisk ? disks.map((disk) => `disk-${String(disk.index).padStart(2, '0')}/`) : ['']) {
    const missing = names.filter((name) => !kept.has(`${folder}${name}`));
    if (missing.length > 0 && missing.length < names.length) {
      items.push(`${folder ? `${folder} ` : ''}${missing.length} missing: ${missing.join(', ')}`);
    }
  }
  const element = $('missing');
  if (items.length === 0) {
    element.hidden = true;
    return;
  }
  listItems(element, 'Not every one of the 33 files was cut:', items);
}

// Where each of images stands in the folder d88cut runs in, [key, path]:
// under its own name, or in a folder 2/, 3/, ... when an earlier image has
// that name; inside the folder `within` when given.
function placements(images, within = null) {
  const taken = new Set();
  return images.map((image) => {
    let place = image.name;
    for (let n = 2; taken.has(place); ++n) place = `${n}/${image.name}`;
    taken.add(place);
    return [image.key, within ? `${within}/${place}` : place];
  });
}

// The folder the images of Cut all stand in, beside the folders d88cut
// makes for them, so that no image takes its own folder's name: "images",
// or "images-2", ... when an image's name without its extension is that
// (compared without regard to case, as Windows and macOS compare names).
function imagesFolder(images) {
  const stems = new Set(images.map((image) => image.name.replace(/(.)\.[^.]*$/, '$1').toLowerCase()));
  let folder = 'images';
  for (let n = 2; stems.has(folder); ++n) folder = `images-${n}`;
  return folder;
}

// The arguments of one run of d88cut over all of images: each image's
// files in a folder named after it.
export function cutAllArguments(images) {
  const args = [];
  if ($('per-disk').checked) args.push('--per-disk');
  if (oneDisk()) args.push(`--disk=${$('disk-choice').value}`);
  const names = placements(images, imagesFolder(images)).map(([, place]) => argumentName(place));
  // A second name that reads as a mode would be taken for one.
  if (everyMode()) args.push('--mode=1');
  else if (/^\s*[+-]?\d+$/.test(names[1] ?? '')) args.push('--mode=0');
  return [...args, ...names];
}

// Shows the command that Cut all runs.
export function showCutAllCommand(images) {
  $('cut-all').hidden = images.length < 2;
  if (images.length >= 2) {
    $('cut-all-button').textContent = `Cut all ${images.length} images`;
    $('command-all').textContent = ['d88cut', ...cutAllArguments(images)].map(shellWord).join(' ');
  }
}

// Runs one cut of all of images (those read, of several) and shows it:
// each image's files in a folder named after it, in one zip; the images
// stand apart, in a folder of their own that the zip leaves out.
export async function runCutAll(images, messenger) {
  const folder = imagesFolder(images);
  const result = await messenger.request('cut', [placements(images, folder), cutAllArguments(images), folder]);
  result.zip = messenger.request('zip', [result.id]);
  await showCut(result, 'images', () => {}, [], null);
  return result;
}

// Runs the cut of image in the worker and shows it where the result goes,
// with focus there.
export async function runCut(image, messenger, facts, tracksOf) {
  const disks = processedDisks(image);
  const result = await messenger.request('cut', [placements([image]), cutArguments(image)]);
  result.zip = messenger.request('zip', [result.id]);
  // The members of an archive each in a folder: d88cut's lines say it all.
  if (image.archive && !image.singleImage && !oneDisk()) {
    await showCut(result, image.name, () => {}, [], null);
    return result;
  }
  await showCut(result, image.name, async (count) => {
    if (count === 0) {
      await explainNothing(image, disks, facts, tracksOf);
    } else {
      showMissing(result, disks, facts);
    }
  }, disks, () => {
    $('per-disk').checked = true;
    perDiskTouched = true;
    updateForm(image);
    $('cut-form').requestSubmit();
  });
  return result;
}

// Shows result (a cut of the image called name, or of several) where the
// result goes, with explain(count) saying what d88cut's lines do not, and
// focus there. With disks (those cut) and again (a cut with a folder per
// disk), says when later disks' files replaced earlier ones.
async function showCut(result, name, explain, disks, again) {
  $('result').hidden = false;
  $('result-error').hidden = true;
  showOutput(result.lines);
  const count = result.files.length;
  $('exit-status').textContent =
    `Exit status ${result.status}` +
    (result.status === 0 ? '.' : ': not everything went well, see the lines above.') +
    ` ${plural(count, 'file')} cut.`;
  $('why-nothing').hidden = true;
  $('missing').hidden = true;
  await explain(count);
  // Later disks' files over earlier ones: say so, and offer the remedy.
  const cuttingLines = result.lines.filter((line) => /^cutting \.\.\. /.test(line.text)).length;
  const replaced = $('replaced');
  replaced.hidden = !(again && cuttingLines > count && !$('per-disk').checked);
  if (!replaced.hidden) {
    replaced.replaceChildren(
      `d88cut cut ${cuttingLines} files from ${plural(disks.length, 'disk')} into one folder, and ` +
      `${count} are kept: each later disk's files replaced the earlier ones. `);
    const button = document.createElement('button');
    button.type = 'button';
    button.id = 'cut-per-disk';
    button.textContent = 'Cut again with a folder per disk';
    button.addEventListener('click', again);
    replaced.append(button);
  }
  showDownloads(name, result, count > 0 ? result.zip : null);
  $('result-title').focus();
}

// Shows an error where the result goes, with focus there.
export function showCutError(text) {
  $('result').hidden = false;
  $('output').textContent = '(nothing)';
  $('exit-status').textContent = '';
  for (const id of ['why-nothing', 'missing', 'replaced', 'downloads']) $(id).hidden = true;
  const error = $('result-error');
  error.textContent = text;
  error.hidden = false;
  $('result-title').focus();
}
