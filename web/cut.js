// The cut of one image: the form's choices as d88cut's arguments, the
// warning when later disks would replace earlier files, and what d88cut
// printed, wrote and left out.
import { argumentName, memberArgument, shellWord } from './arguments.js';
import { showDownloads } from './downloads.js';
import { diskName, escapeControls } from './names.js';

const $ = (id) => document.getElementById(id);
const plural = (count, word) => `${count} ${word}${count === 1 ? '' : 's'}`;

const everyMode = () => document.querySelector('input[name=mode]:checked').value === 'every';
const oneDisk = () => document.querySelector('input[name=disks]:checked').value === 'one';

// The disks of image chosen with the form's choices: every one, or the one
// chosen (of an archive's image members, each one's disk of that index).
function chosenDisks(image) {
  return oneDisk()
    ? image.report.disks.filter((disk) => String(disk.index) === $('disk-choice').value)
    : image.report.disks;
}

// Of those, the disks d88cut cuts: by label, or every one (mode 1).
function processedDisks(image) {
  const disks = chosenDisks(image);
  return everyMode() ? disks : disks.filter((disk) => disk.labelled);
}

// The images the Cut of image runs over, each into its own folder when
// there are several: an archive cut whole gives every image member.
function cutImages(image) {
  return image.archive && !image.singleImage && !oneDisk() ? image.members.filter((entry) => entry.report)
    : [image];
}

// The images Cut all runs over: every image given, an archive's every
// image member.
const cutAllImages = (images) => images.flatMap((image) =>
  (image.archive && !image.singleImage ? image.members.filter((entry) => entry.report) : [image]));

// Of images, those whose processed disks would share one folder without a
// folder per disk, as "NAME: N disks".
const crowded = (images) => images.map((image) => [image, processedDisks(image).length])
  .filter(([, count]) => count > 1).map(([image, count]) => `${image.label}: ${count} disks`);

// d88cut's arguments for image with the form's choices: an archive's
// member is cut by cutting the archive (each of its image members), or,
// with one disk chosen, that member alone (--member).
export function cutArguments(image) {
  const args = [];
  if ($('per-disk').checked) args.push('--per-disk');
  if (oneDisk() && image.archive) args.push(memberArgument(image.member, image.memberEncoding));
  if (oneDisk()) args.push(`--disk=${$('disk-choice').value}`);
  args.push(image.argName);
  if (everyMode()) args.push('1');
  return args;
}

let perDiskTouched = false;

// Brings the form up to date with its choices: the command it runs, a
// folder per disk taken by default when a run, the Cut's or Cut all's (of
// all, the images given), would cut more than one disk of an image or an
// archive's member into one folder (until the user sets it), and the
// warning when they would, naming them.
export function updateForm(image, event, all = []) {
  if (event?.target?.id === 'per-disk') perDiskTouched = true;
  const cut = crowded(cutImages(image));
  const cutAll = all.length >= 2 ? crowded(cutAllImages(all)) : [];
  if (!perDiskTouched) $('per-disk').checked = cut.length > 0 || cutAll.length > 0;
  const shared = !$('per-disk').checked;
  const say = (element, which, names) => {
    element.hidden = !(shared && names.length > 0);
    element.textContent = `More than one disk ${which}is cut into the same folder (${names.join('; ')}): ` +
      'each later disk\'s files replace the earlier ones of the same name. Take a folder per disk to keep them all.';
  };
  // One image whose disks all go into one folder needs no names.
  say($('per-disk-warning'), '', cut.length === 1 && !image.archive ? [`${processedDisks(image).length} disks`] : cut);
  say($('per-disk-warning-all'), 'of Cut all ', cutAll);
  $('command').textContent = ['d88cut', ...cutArguments(image)].map(shellWord).join(' ');
}

// Sets the form for a newly shown image (of all, the images given).
export function resetForm(image, all = []) {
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
  updateForm(image, null, all);
}

function listItems(element, intro, items) {
  element.replaceChildren(intro);
  if (items.length > 0) {
    const list = document.createElement('ul');
    for (const item of items) {
      const li = document.createElement('li');
      li.append(...(Array.isArray(item) ? item : [item]));
      list.append(li);
    }
    element.append(list);
  }
  element.hidden = false;
}

// The lines in one span per run of lines of one stream and encoding (a
// span per line makes a cut of 64 disks slow to lay out), at most kPart
// lines a span, appended 12 spans (4,800 lines) a task so that the output
// of a long run (an archive of 10,000 members) never holds the page up. Resolves
// once every line is shown. d88cut's pointer to d88info becomes a link to
// whyTarget(n) of the nth such line (by default the first unlabelled disk's
// row of the report).
const kPart = 400;
const firstUnlabelledRow = () => document.querySelector('#disks tbody tr.unlabelled');
function showOutput(lines, whyTarget = firstUnlabelledRow) {
  const pre = $('output');
  pre.replaceChildren();
  if (lines.length === 0) {
    pre.textContent = '(nothing)';
    return Promise.resolve();
  }
  const spans = [];
  let span = null;
  let noLabels = 0;
  for (const line of lines) {
    const className = line.stream === 2 ? 'stderr' : 'stdout';
    const noLabel = line.stream === 2 ? kNoLabel.exec(line.text) : null;
    if (noLabel || !span || span.className !== className || span.encoding !== line.encoding ||
        span.lines.length >= kPart) {
      span = { className, encoding: line.encoding, lines: [] };
      spans.push(span);
    }
    if (noLabel) {
      span.noLabel = noLabel;
      span.nth = noLabels++;
      span = null;
    } else {
      span.lines.push(line.text);
    }
  }
  const make = (part) => {
    const element = document.createElement('span');
    element.className = part.className;
    element.dataset.encoding = part.encoding;
    if (part.encoding === 'shift_jis') element.lang = 'ja'; // Japanese glyphs for its kanji
    if (part.noLabel) {
      // d88info's command as a link to the report above, which shows why.
      const [, before, command, after] = part.noLabel;
      const link = document.createElement('a');
      link.href = '#report-title';
      link.textContent = command;
      link.title = 'the report above shows why';
      link.addEventListener('click', (event) => {
        event.preventDefault();
        (whyTarget(part.nth) ?? $('report-title')).focus();
      });
      element.append(before, link, `${after}\n`);
    } else {
      element.textContent = `${part.lines.join('\n')}\n`;
    }
    return element;
  };
  return new Promise((resolve) => {
    let at = 0;
    const next = () => {
      const fragment = document.createDocumentFragment();
      for (const end = Math.min(spans.length, at + 12); at < end; ++at) fragment.append(make(spans[at]));
      pre.append(fragment);
      if (at < spans.length) setTimeout(next, 0);
      else resolve();
    };
    next();
  });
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

// A link to the row of disk in the report shown above, which it focuses.
function diskLink(disk, text = `disk ${disk.index} (${diskName(disk)})`) {
  const link = document.createElement('a');
  link.href = `#disk-${disk.index}`;
  link.textContent = text;
  link.addEventListener('click', (event) => {
    const row = document.getElementById(`disk-${disk.index}`);
    if (!row) return;
    event.preventDefault();
    row.focus();
  });
  return link;
}

// Why nothing was cut of the disks chosen (every one, or the one chosen);
// disks are those d88cut processed. By label: each chosen disk's verdict.
// In mode 1 d88cut took every disk, so the reason is that none of the
// files' sectors is on it (from the disk's tracks, as the map shows them).
async function explainNothing(chosen, disks, facts, tracksOf) {
  const why = $('why-nothing');
  if (!everyMode()) {
    const unlabelled = chosen.filter((disk) => !disk.labelled);
    const intro = unlabelled.length === 0 ? 'No file was cut.'
      : chosen.length === 1 ? 'No file was cut: the disk chosen does not carry the label "RIV3 A-DISK". Why:'
      : 'No file was cut. The disks without the label, and why:';
    listItems(why, intro, unlabelled.map((disk) => [diskLink(disk), `: ${disk.reason}`]));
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

// Of images (those a run of several covers, in its order), those of which
// d88cut cuts nothing by label: a chosen disk, none labelled. Each is
// named in one of d88cut's lines that point to d88info, in the same order.
const withoutLabel = (images) => (everyMode() ? []
  : images.filter((image) => chosenDisks(image).length > 0 && processedDisks(image).length === 0));

// Of a run of several images (an archive's members each one), the label
// verdicts of the chosen disks of each image of which nothing is cut by
// label, a line an image, with the form's choices when the run starts.
const verdictsOf = (images) => withoutLabel(images).map((image) => `${image.label}: ${chosenDisks(image)
  .map((disk) => `disk ${disk.index} (${diskName(disk)}): ${disk.reason}`).join('; ')}`);

// Shows verdicts (of verdictsOf) after a run of several that cut count
// files, an item an image (why-N, where the nth line of d88cut that
// points to d88info leads); nothing when there are none.
function explainSeveral(verdicts, count) {
  const why = $('why-nothing');
  if (verdicts.length === 0) return;
  listItems(why, count === 0 ? 'No file was cut. The images without a labelled disk, and why:'
    : 'Of these images no file was cut, as none of their disks chosen carries the label "RIV3 A-DISK":',
  verdicts);
  why.querySelectorAll('li').forEach((item, n) => {
    item.id = `why-${n}`;
    item.tabIndex = -1;
  });
}

const whyItem = (n) => document.getElementById(`why-${n}`);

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
// or "images-2", ... when an image's folder would be that. The module names
// an image's folder by Windows' rules: its name after the last / or \,
// without its extension, trailing spaces trimmed ("images .d88" goes to
// "images"), compared without regard to case.
const folderStem = (name) => name.replace(/^.*[/\\]/, '').replace(/(.)\.[^.]*$/, '$1').replace(/ +$/, '')
  .toLowerCase();
function imagesFolder(images) {
  const stems = new Set(images.map((image) => folderStem(image.name)));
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
// stand apart, in a folder of their own that the zip leaves out. Unless
// isCurrent() says the user has moved on by the time it ends, when it is
// dropped (result.dropped).
export async function runCutAll(images, messenger, isCurrent = () => true) {
  const folder = imagesFolder(images);
  const verdicts = verdictsOf(cutAllImages(images));
  const result = await messenger.request('cut', [placements(images, folder), cutAllArguments(images), folder]);
  if (!isCurrent()) return { ...result, dropped: true };
  result.zip = messenger.request('zip', [result.id]);
  await showCut(result, 'images', `${images.length} images`, (count) => explainSeveral(verdicts, count), null, () => {
    $('per-disk').checked = true;
    perDiskTouched = true;
    $('cut-form').requestSubmit($('cut-all-button'));
  }, whyItem);
  return result;
}

// Runs the cut of image in the worker and shows it where the result goes,
// under image's name, with focus there; unless isCurrent() says the user
// has moved on to another image by the time it ends, when the result is
// dropped (result.dropped).
export async function runCut(image, messenger, facts, tracksOf, isCurrent = () => true) {
  const chosen = chosenDisks(image);
  const disks = processedDisks(image);
  const whole = image.archive && !image.singleImage && !oneDisk();
  const verdicts = whole ? verdictsOf(cutImages(image)) : [];
  const result = await messenger.request('cut', [placements([image]), cutArguments(image)]);
  if (!isCurrent()) return { ...result, dropped: true };
  result.zip = messenger.request('zip', [result.id]);
  const again = () => {
    $('per-disk').checked = true;
    perDiskTouched = true;
    updateForm(image);
    $('cut-form').requestSubmit($('cut-button'));
  };
  // The members of an archive each in a folder: d88cut's lines say what
  // each gave, the verdicts why a member gave nothing.
  if (whole) {
    await showCut(result, image.name, escapeControls(image.name), (count) => explainSeveral(verdicts, count), null, again, whyItem);
    return result;
  }
  await showCut(result, image.name, image.label, async (count) => {
    if (count === 0) {
      await explainNothing(chosen, disks, facts, tracksOf);
    } else {
      showMissing(result, disks, facts);
    }
  }, disks, again, chosen.length === 1 ? () => document.getElementById(`disk-${chosen[0].index}`) : undefined);
  return result;
}

// The line d88cut ends a cut without a labelled disk with, its command
// that shows why (d88info ...) in the middle.
const kNoLabel = /^(d88cut: no (?:chosen )?disk of .* carries the label "RIV3 A-DISK" \()(.+)( shows why\))$/;

// Shows result (a cut of the image called name, or of several: heading
// what was cut) where the result goes, with explain(count) saying what
// d88cut's lines do not, and focus there. With again (a cut with a folder
// per disk), says when later disks' files replaced earlier ones: disks
// (those cut, of one image) or, for several images or members, null.
// whyTarget: where d88cut's nth pointer to d88info leads, for showOutput.
async function showCut(result, name, heading, explain, disks, again, whyTarget = undefined) {
  $('result').hidden = false;
  $('result-error').hidden = true;
  $('result-title').textContent = `What d88cut printed: ${heading}`;
  await showOutput(result.lines, whyTarget);
  const count = result.files.length;
  $('exit-status').textContent =
    `Exit status ${result.status}` +
    (result.status === 0 ? '.' : ': not everything went well, see the lines above.') +
    ` ${plural(count, 'file')} cut.`;
  $('why-nothing').hidden = true;
  $('missing').hidden = true;
  await explain(count);
  // Later disks' files over earlier ones: say so, and offer the remedy.
  const replaced = $('replaced');
  replaced.hidden = !(again && result.written > count && !$('per-disk').checked);
  if (!replaced.hidden) {
    replaced.replaceChildren(disks
      ? `d88cut cut ${result.written} files from ${plural(disks.length, 'disk')} into one folder, and ` +
        `${count} are kept: each later disk's files replaced the earlier ones. `
      : `d88cut cut ${result.written} files, and ${count} are kept: where more than one disk went into ` +
        'one folder, each later disk\'s files replaced the earlier ones. ');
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
