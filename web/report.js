// The report of one image: d88info's JSON as a table of its disks, its
// summary, the bytes past the last disk, or d88info's error.
import { diskName } from './names.js';
import { dumpMatchText, imageMatchText } from './match_words.js';

const $ = (id) => document.getElementById(id);

// The table's columns, in order: each cell carries its column's name
// (which a narrow screen shows beside the value); numbers align right.
const kColumns = [['Disk'], ['Name'], ['Media'], ['Size (bytes)', 'number'], ['Tracks', 'number'],
  ['Sectors', 'number'], ['Label'], ['Notes']];
const kKnownColumn = 'Known dump';

function newCell(label, className) {
  const td = document.createElement('td');
  td.dataset.label = label;
  if (className) td.className = className;
  return td;
}

// A row of empty cells, cloned for each disk: one clone costs less than
// building its cells one by one.
let emptyRow = null;
function newRow() {
  if (!emptyRow) {
    emptyRow = document.createElement('tr');
    emptyRow.tabIndex = -1;
    for (const [label, className] of kColumns) emptyRow.append(newCell(label, className));
  }
  return emptyRow.cloneNode(true);
}

// Fills td with text, or with a list of text's items when it is an array.
function fill(td, text) {
  if (!Array.isArray(text)) {
    td.textContent = text;
    return;
  }
  const list = document.createElement('ul');
  for (const item of text) {
    const li = document.createElement('li');
    li.textContent = item;
    list.append(li);
  }
  td.replaceChildren(list);
}

function mediaText(disk) {
  const hex = `0x${disk.media_type.toString(16).toUpperCase().padStart(2, '0')}`;
  const media = disk.media_name ? `${hex} (${disk.media_name})` : hex;
  return disk.write_protected ? `${media}, write-protected` : media;
}

// The header's track table has 164 entries unless d88info says otherwise.
const trackEntries = (disk) => disk.track_entries ?? 164;

const plural = (count, word) => `${count} ${word}${count === 1 ? '' : 's'}`;

// The hashes of the whole file and of each disk (d88info --hash), a line
// each, as d88info's text gives them; none where a read failed. While they
// are computed, a line that says so; when their run failed, its words.
function showHashes(report, completion = { pending: false, failed: null }) {
  const list = $('report-hashes');
  const text = (hash) => `size ${hash.size}, CRC32 ${hash.crc32}, MD5 ${hash.md5}, SHA-1 ${hash.sha1}`;
  const lines = completion.pending ? ['Computing the hashes of the whole file and of each disk…']
    : completion.failed ? [completion.failed]
    : report?.hash
      ? [`The whole file: ${text(report.hash)}`, ...report.disks.map((disk) => `Disk ${disk.index}: ${text(disk.hash)}`)]
      : [];
  list.replaceChildren(...lines.map((line) => {
    const item = document.createElement('li');
    item.textContent = line;
    return item;
  }));
  list.classList.toggle('error', Boolean(completion.failed));
  list.hidden = lines.length === 0;
}

// What the lists of known dumps say of the whole file (d88info --dat),
// when lists are given and the file was read whole; while it is matched,
// that it is.
function showImageMatch(report, pending = false) {
  const line = $('report-match');
  const prefix = 'Against the lists of known dumps, the whole file: ';
  line.hidden = !pending && !report?.match;
  line.textContent = pending ? `${prefix}being matched…` : report?.match ? `${prefix}${imageMatchText(report.match)}` : '';
}

// Whether the table has the known-dump column (when lists are given:
// d88info's JSON then has a "match", null where the file could not be
// read whole), and what disk's cell in it says; see showCompletion().
const hasKnownColumn = (report, completion) => (completion.pending ? completion.matching
  : !completion.failed && 'match' in report);
const knownText = (disk, completion) => (completion.pending ? 'being matched…'
  : disk.match ? dumpMatchText(disk.match) : 'not hashed: the file could not be read whole');

function knownCell(disk, completion) {
  const td = newCell(kKnownColumn);
  td.textContent = knownText(disk, completion);
  return td;
}

// What the report shows beside the table from the second run's state.
function showCompletionLines(report, completion) {
  $('report').setAttribute('aria-busy', String(completion.pending));
  $('known-column').hidden = !hasKnownColumn(report, completion);
  showImageMatch(completion.failed ? null : report, completion.pending && completion.matching);
  showHashes(report, completion);
}

// Fills in, in place, what the report's second run brings (the hashes and
// the matches against the lists), or that it is still computed (the report
// then busy), or its run's words where the hashes go: the rest of the
// report, and the focus in it, stay. completion is { pending, failed (the
// words, or null), matching (whether lists are given) }.
export function showCompletion(report, completion) {
  const matched = hasKnownColumn(report, completion);
  const rows = $('disks').tBodies[0].rows;
  report.disks.forEach((disk, i) => {
    const known = rows[i].cells[kColumns.length];
    if (!matched) known?.remove();
    else if (known) fill(known, knownText(disk, completion));
    else rows[i].append(knownCell(disk, completion));
  });
  showCompletionLines(report, completion);
}

// Shows d88info's error for image (its stderr lines), or a read error of
// the file itself, where the report goes.
export function showReportError(name, size, text, notD88) {
  $('report').hidden = false;
  $('disks').tBodies[0].replaceChildren();
  $('disks').hidden = true;
  $('maps').replaceChildren();
  $('report-trailing').hidden = true;
  showHashes(null);
  showImageMatch(null);
  $('report-summary').textContent = size === null ? name : `${name}: ${size} bytes`;
  const error = $('report-error');
  error.textContent = text;
  error.hidden = false;
  $('report-error-hint').hidden = !notD88;
}

// What a format does not record, in d88info's words for its JSON names.
const kNotRecordedWords = {
  sector_ids: 'sector IDs (made from the geometry)',
  deleted_marks: 'deleted marks',
  crc_state: 'CRC state',
};

// Shows report (d88info --json of the image called name), its table
// built once, with what its second run has brought so far (completion, as
// showCompletion() takes it); maxDisks is the most disks an image is read
// for.
export function showReport(name, report, maxDisks, completion) {
  $('report').hidden = false;
  $('report-error').hidden = true;
  $('report-error-hint').hidden = true;
  $('disks').hidden = false;
  const labelled = report.disks.filter((disk) => disk.labelled).length;
  // An image of another format: its name, its own size and what it does
  // not record (the sizes and offsets below are those of the D88 form read).
  const format = report.format && report.format !== 'D88'
    ? `${report.format} image of ${report.file_size} bytes` +
      (report.not_recorded.length
        ? ` (not recorded: ${report.not_recorded.map((gap) => kNotRecordedWords[gap] ?? gap).join(', ')})` : '') +
      ', read as '
    : '';
  $('report-summary').textContent =
    `${name}: ${format}${report.size} bytes, ${plural(report.disk_count, 'disk')}, ` +
    (labelled === 0
      ? 'none carries the label "RIV3 A-DISK": cut by label, nothing is cut (each disk\'s reason is below).'
      : `${labelled} labelled.`);
  const matched = hasKnownColumn(report, completion);
  const rows = document.createDocumentFragment();
  for (const disk of report.disks) {
    const row = newRow();
    row.className = disk.labelled ? 'labelled' : 'unlabelled';
    // The target of the cut's links to a disk's verdict.
    row.id = `disk-${disk.index}`;
    const cells = row.cells;
    cells[0].textContent = String(disk.index);
    cells[1].textContent = diskName(disk);
    cells[2].textContent = mediaText(disk);
    cells[3].textContent = String(disk.disk_size);
    cells[4].textContent = `${disk.tracks_present} of ${trackEntries(disk)}`;
    cells[5].textContent = String(disk.sectors);
    cells[6].textContent = disk.labelled ? 'yes' : `no: ${disk.reason}`;
    fill(cells[7], disk.notes.length ? disk.notes.map((note) => note.text) : 'none');
    if (matched) row.append(knownCell(disk, completion));
    rows.append(row);
  }
  $('disks').tBodies[0].replaceChildren(rows);
  showCompletionLines(report, completion);
  // As d88info's text says it: past the last disk read, and why it is the last.
  const trailing = $('report-trailing');
  const bytes = report.trailing_bytes;
  trailing.hidden = !(bytes > 0);
  trailing.textContent = `${plural(bytes, 'byte')} past the end of the last disk` +
    (report.disk_count >= maxDisks
      ? ` (at most ${maxDisks} disks are read: any disk in those bytes is not read, nor cut).`
      : '.');
}
