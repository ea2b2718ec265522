// The report of one image: d88info's JSON as a table of its disks, its
// summary, the bytes past the last disk, or d88info's error.
import { diskName } from './names.js';
import { dumpMatchText, imageMatchText } from './match_words.js';

const $ = (id) => document.getElementById(id);

function cell(row, label, text, className) {
  const td = document.createElement('td');
  td.dataset.label = label;
  if (className) td.className = className;
  if (Array.isArray(text)) {
    const list = document.createElement('ul');
    for (const item of text) {
      const li = document.createElement('li');
      li.textContent = item;
      list.append(li);
    }
    td.append(list);
  } else {
    td.textContent = text;
  }
  row.append(td);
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

// Fills in, in place, what the report's second run brings (the hashes and
// the matches against the lists), or that it is still computed (the report
// then busy), or its run's words where the hashes go: the rest of the
// report, and the focus in it, stay. completion is { pending, failed (the
// words, or null), matching (whether lists are given) }.
export function showCompletion(report, completion) {
  $('report').setAttribute('aria-busy', String(completion.pending));
  // The known-dump column when lists are given (d88info's JSON then has a
  // "match", null where the file could not be read whole).
  const matched = completion.pending ? completion.matching : !completion.failed && 'match' in report;
  $('known-column').hidden = !matched;
  showImageMatch(completion.failed ? null : report, completion.pending && completion.matching);
  const rows = $('disks').tBodies[0].rows;
  report.disks.forEach((disk, i) => {
    const row = rows[i];
    row.querySelector('td[data-label="Known dump"]')?.remove();
    if (!matched) return;
    cell(row, 'Known dump', completion.pending ? 'being matched…'
      : disk.match ? dumpMatchText(disk.match) : 'not hashed: the file could not be read whole');
  });
  showHashes(report, completion);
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

// Shows report (d88info --json of the image called name); maxDisks is the
// most disks an image is read for.
export function showReport(name, report, maxDisks) {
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
  const rows = document.createDocumentFragment();
  for (const disk of report.disks) {
    const row = document.createElement('tr');
    row.className = disk.labelled ? 'labelled' : 'unlabelled';
    // The target of the cut's links to a disk's verdict.
    row.id = `disk-${disk.index}`;
    row.tabIndex = -1;
    cell(row, 'Disk', String(disk.index));
    cell(row, 'Name', diskName(disk));
    cell(row, 'Media', mediaText(disk));
    cell(row, 'Size (bytes)', String(disk.disk_size), 'number');
    cell(row, 'Tracks', `${disk.tracks_present} of ${trackEntries(disk)}`, 'number');
    cell(row, 'Sectors', String(disk.sectors), 'number');
    cell(row, 'Label', disk.labelled ? 'yes' : `no: ${disk.reason}`);
    cell(row, 'Notes', disk.notes.length ? disk.notes.map((note) => note.text) : 'none');
    rows.append(row);
  }
  $('disks').tBodies[0].replaceChildren(rows);
  showCompletion(report, { pending: false, failed: null, matching: false });
  // As d88info's text says it: past the last disk read, and why it is the last.
  const trailing = $('report-trailing');
  const bytes = report.trailing_bytes;
  trailing.hidden = !(bytes > 0);
  trailing.textContent = `${plural(bytes, 'byte')} past the end of the last disk` +
    (report.disk_count >= maxDisks
      ? ` (at most ${maxDisks} disks are read: any disk in those bytes is not read, nor cut).`
      : '.');
}
