// The map of a disk: one column per track, one cell per record in the
// order the track holds them, each cell coloured by what it holds. The
// sectors d88cut reads a file from are those the extraction itself read
// (the module's record of its reads): a sector read short is marked short,
// one a run asked for that is not on the disk absent, and the sectors after
// a run's end not read.
const kSvg = 'http://www.w3.org/2000/svg';
const kCell = 5;
const kStep = 6;
const kTop = 4;
const kLeft = 12; // room for the title of the rows
// Cells drawn in one task: more than any real disk holds (164 tracks of 26
// records); a disk of more is drawn in parts, a task each.
const kCellsAtOnce = 6000;

export const kKinds = [
  ['system', 'read into BIOS, OPMDRV, PSGDRV'],
  ['MA', 'read into MA000-MA014'],
  ['MB', 'read into MB000-MB014'],
  ['short', 'read short: less data than the step asks, the file ends there'],
  ['unread', 'not read: a file\'s sector after its run ended'],
  ['data', 'other data'],
  ['flagged', 'flagged (CRC error, deleted mark or other status)'],
  ['absent', 'absent: a file\'s sector not on the disk (its run ends there), or a record past the end of the image'],
];

// A cell's place as one number (a track holds at most 65,535 records, and
// a few sectors no record holds after them).
const placeOf = (track, row) => track * 0x20000 + row;

const hex = (value) => `0x${(value ?? 0).toString(16).toUpperCase().padStart(2, '0')}`;

// The cells of a disk: { track, row, kind, file, record, read } for each
// record of tracks (the worker's tracks of the disk), and for each sector
// a run asked for that no record holds. reads is what the extraction read
// from the disk (the module's record: each file's steps as the reader took
// them, and how its run ended); plan the module's facts of the files (their
// group, and the sectors a run asks for when every one reads whole), which
// give the sectors after a run's end, not read. A record whose data runs
// past the end of the image (of imageSize bytes) is absent unless a run
// read it short. read, of a file's cell: { step, asked, got, end } or, after
// its run's end, { step, end, unread: true }.
export function mapCells(tracks, reads, plan, imageSize) {
  const planOf = new Map(plan.map((file) => [file.name, file]));
  const byOffset = new Map();
  const byTrack = new Map(tracks.map((track) => [track.track, track.records]));
  for (const { track, records } of tracks) {
    records.forEach((record, row) => { if (!byOffset.has(record.offset)) byOffset.set(record.offset, placeOf(track, row)); });
  }
  const owner = new Map(); // placeOf(track, row) -> { file, read }
  const placeholders = []; // sectors no record holds: { track, c, h, r, n, file, read }
  for (const fileReads of reads.files) {
    const file = { ...planOf.get(fileReads.name), name: fileReads.name };
    const { end, steps } = fileReads;
    steps.forEach((step, index) => {
      const read = { step: index + 1, asked: step.asked, got: step.got, end };
      if (step.record) {
        const place = byOffset.get(step.record.offset);
        if (place !== undefined && !owner.has(place)) owner.set(place, { file, read });
      } else {
        placeholders.push({ ...step, n: file.n, kind: 'absent', file, read });
      }
    });
    // The sectors the run would have gone on to: the first record of each
    // ID, unless a run read it.
    for (const [index, [track, c, h, r]] of (file.sectors ?? []).entries()) {
      if (index < steps.length) continue;
      const read = { step: index + 1, end, unread: true };
      const row = (byTrack.get(track) ?? []).findIndex((rec) => rec.c === c && rec.h === h && rec.r === r &&
        rec.n === file.n);
      if (row < 0) placeholders.push({ track, c, h, r, n: file.n, kind: 'unread', file, read });
      else if (!owner.has(placeOf(track, row))) owner.set(placeOf(track, row), { file, read });
    }
  }
  const cells = [];
  for (const { track, records } of tracks) {
    records.forEach((record, row) => {
      const { file = null, read = null } = owner.get(placeOf(track, row)) ?? {};
      const flagged = record.status !== 0 || record.deleted !== 0;
      const whole = record.offset + 16 + record.length <= imageSize;
      const short = read && !read.unread && read.got < read.asked;
      const kind = short ? 'short' : !whole ? 'absent' : flagged ? 'flagged'
        : read?.unread ? 'unread' : file ? file.group : 'data';
      cells.push({ track, row, kind, file, record, whole, read });
    });
  }
  // A sector no record holds stands at row R-1 when the track has no
  // record there, else after the track's records.
  // (A track's records take its first rows.)
  const taken = new Set();
  for (const { track, c, h, r, n, kind, file, read } of placeholders) {
    let row = Math.max(0, r - 1, (byTrack.get(track) ?? []).length);
    while (taken.has(placeOf(track, row))) ++row;
    taken.add(placeOf(track, row));
    cells.push({ track, row, kind, file, record: null, wanted: { c, h, r, n }, read });
  }
  return cells;
}

const endText = { whole: 'read whole', absent: 'ended at an absent sector', short: 'ended at a short sector' };

// What a cell tells when hovered, tapped or focused.
export function describeCell(cell) {
  const place = `Track ${cell.track} (C ${cell.track >> 1}, H ${cell.track & 1})`;
  const run = (read) => `${cell.file.name}'s run (${endText[read.end]})`;
  if (!cell.record) {
    const { c, h, r, n } = cell.wanted;
    return cell.kind === 'absent'
      ? `${place}: C ${c} H ${h} R ${r} N ${n} absent, sector ${cell.read.step} of ${run(cell.read)}: the run ends here`
      : `${place}: C ${c} H ${h} R ${r} N ${n} absent and not read, sector ${cell.read.step} of ${run(cell.read)}`;
  }
  const { c, h, r, n, status, deleted } = cell.record;
  const marks = [`status ${hex(status)}`];
  if (deleted) marks.push(`deleted mark ${hex(deleted)}`);
  if (!cell.whole) marks.push('cut short by the end of the image');
  let what = 'no file of the 33';
  if (cell.file && cell.read.unread) {
    what = `not read: sector ${cell.read.step} of ${run(cell.read)}`;
  } else if (cell.file && cell.read.got < cell.read.asked) {
    what = `read short, ${cell.read.got} of ${cell.read.asked} bytes: sector ${cell.read.step} of ` +
      `${run(cell.read)}, the file ends here`;
  } else if (cell.file) {
    what = `file ${cell.file.name}, sector ${cell.read.step}`;
  }
  return `${place}, record ${cell.row + 1}: C ${c} H ${h} R ${r} N ${n}, ${marks.join(', ')}, ${what}`;
}

function svgElement(name, attributes) {
  const element = document.createElementNS(kSvg, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  return element;
}

// Draws the map of disk (of an image of imageSize bytes; reads and plan as
// mapCells takes them) into container: the picture with its axes titled,
// its legend with the count of each kind, and a line that tells about the
// cell hovered, tapped or reached with the keys (arrows: the next cell;
// Home/End: the first and last record of the track; PageUp/PageDown: 10
// tracks back or on; N and P: the next or previous cell of another kind).
// On a narrow screen or a touch screen the map keeps cells of at least 8
// CSS px and scrolls sideways (style.css).
export function drawMap(container, disk, tracks, reads, plan, imageSize) {
  const cells = mapCells(tracks, reads, plan, imageSize);
  // (A loop: a disk may hold more cells than a call can take arguments.)
  let lastTrack = 159;
  let rows = 18;
  for (const cell of cells) {
    lastTrack = Math.max(lastTrack, cell.track);
    rows = Math.max(rows, cell.row + 1);
  }
  const left = kLeft;
  const width = left + (lastTrack + 1) * kStep;
  const height = kTop + rows * kStep + 24;
  const svg = svgElement('svg', { viewBox: `0 0 ${width} ${height}`, class: 'map', 'aria-hidden': 'true' });
  // Its width in units, for the narrow screen's size in CSS px (style.css).
  svg.style.setProperty('--map-units', String(width));
  // By placeOf(track, row): { cell, rect } (the rect once drawn).
  const grid = new Map();
  // The cells in track order, each track's in record order: what N and P walk.
  const order = [...cells].sort((a, b) => a.track - b.track || a.row - b.row);
  const position = new Map(order.map((cell, i) => [cell, i]));
  const byTrack = new Map();
  for (const cell of order) {
    if (!byTrack.has(cell.track)) byTrack.set(cell.track, []);
    byTrack.get(cell.track).push(cell);
    grid.set(placeOf(cell.track, cell.row), { cell, rect: null });
  }
  const drawCells = (from) => {
    const part = document.createDocumentFragment();
    for (const cell of order.slice(from, from + kCellsAtOnce)) {
      const rect = svgElement('rect', {
        x: left + cell.track * kStep, y: kTop + cell.row * kStep, width: kCell, height: kCell, class: `kind-${cell.kind}`,
      });
      rect.dataset.track = cell.track;
      rect.dataset.row = cell.row;
      rect.dataset.kind = cell.kind;
      if (cell.file) rect.dataset.file = cell.file.name;
      part.append(rect);
      grid.get(placeOf(cell.track, cell.row)).rect = rect;
    }
    svg.append(part);
    // The rest a task later, unless the map has been taken away meanwhile.
    if (from + kCellsAtOnce < order.length) {
      setTimeout(() => { if (from === 0 || svg.isConnected) drawCells(from + kCellsAtOnce); }, 0);
    }
  };
  drawCells(0);
  for (let t = 0; t <= lastTrack; t += 20) {
    const label = svgElement('text', { x: left + t * kStep, y: kTop + rows * kStep + 8, class: 'map-axis' });
    label.textContent = String(t);
    svg.append(label);
  }
  // At the left, where a map scrolled sideways starts.
  const across = svgElement('text', { x: left, y: height - 3, class: 'map-axis map-title' });
  across.textContent = 'track';
  const down = svgElement('text', { x: 0, y: 0, class: 'map-axis map-title', 'text-anchor': 'middle',
    transform: `translate(7 ${kTop + (rows * kStep) / 2}) rotate(-90)` });
  down.textContent = 'record in track order';
  svg.append(across, down);

  const readout = document.createElement('p');
  readout.className = 'map-readout';
  readout.setAttribute('aria-live', 'polite');
  readout.textContent = 'Hover over or tap a sector, or focus the map and use the arrow keys.';
  let cursor = null;
  const show = (entry) => {
    cursor?.rect?.classList.remove('cursor');
    cursor = entry;
    entry.rect?.classList.add('cursor');
    readout.textContent = describeCell(entry.cell);
  };
  const pick = (event) => {
    const { track, row } = event.target.dataset ?? {};
    const entry = grid.get(placeOf(Number(track), Number(row)));
    if (entry) show(entry);
  };
  svg.addEventListener('mouseover', pick);
  svg.addEventListener('click', pick);

  const frame = document.createElement('div');
  frame.className = 'map-frame';
  frame.tabIndex = 0;
  frame.setAttribute('role', 'group');
  frame.setAttribute('aria-label', `Map of disk ${disk.index}: columns are tracks, rows records in track ` +
    'order; arrow keys move from sector to sector, Home and End to the ends of a track, PageUp and PageDown ' +
    'by 10 tracks, N and P to the next and previous cell of another kind');
  frame.append(svg);
  frame.addEventListener('focus', () => {
    if (!cursor && order.length > 0) show(at(order[0].track, order[0].row));
  });
  const at = (track, row) => grid.get(placeOf(track, row));
  // The cell of track nearest to row, or none when the track has none.
  const nearest = (track, row) => {
    for (let d = 0; d < rows; ++d) {
      const entry = at(track, row - d) ?? at(track, row + d);
      if (entry) return entry;
    }
    return null;
  };
  const rowsOf = (track) => byTrack.get(track);
  const moves = {
    ArrowLeft: ({ track, row }) => walk(track, row, -1, 0),
    ArrowRight: ({ track, row }) => walk(track, row, 1, 0),
    ArrowUp: ({ track, row }) => walk(track, row, 0, -1),
    ArrowDown: ({ track, row }) => walk(track, row, 0, 1),
    Home: ({ track }) => { const own = rowsOf(track); return at(track, own[0].row); },
    End: ({ track }) => { const own = rowsOf(track); return at(track, own[own.length - 1].row); },
    PageUp: ({ track, row }) => jumpTracks(track, row, -10),
    PageDown: ({ track, row }) => jumpTracks(track, row, 10),
    n: (cell) => otherKind(cell, 1),
    p: (cell) => otherKind(cell, -1),
  };
  function walk(track, row, dt, dr) {
    for (let i = 0; i <= lastTrack + rows; ++i) {
      track += dt;
      row += dr;
      if (track < 0 || track > lastTrack || row < 0 || row >= rows) return null;
      const entry = at(track, row);
      if (entry) return entry;
    }
    return null;
  }
  function jumpTracks(track, row, by) {
    // Ten tracks on, or the nearest track with cells beyond that.
    for (let t = track + by; t >= 0 && t <= lastTrack; t += Math.sign(by)) {
      const entry = nearest(t, row);
      if (entry) return entry;
    }
    return null;
  }
  function otherKind(cell, by) {
    const index = position.get(cell);
    for (let i = index + by; i >= 0 && i < order.length; i += by) {
      if (order[i].kind !== cell.kind) return at(order[i].track, order[i].row);
    }
    return null;
  }
  frame.addEventListener('keydown', (event) => {
    const move = moves[event.key.length === 1 ? event.key.toLowerCase() : event.key];
    if (!move || !cursor || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    const entry = move(cursor.cell);
    if (entry) {
      show(entry);
      entry.rect?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
    }
  });

  const counts = new Map();
  for (const cell of cells) counts.set(cell.kind, (counts.get(cell.kind) ?? 0) + 1);
  const legend = document.createElement('ul');
  legend.className = 'map-legend';
  for (const [kind, text] of kKinds) {
    const item = document.createElement('li');
    item.dataset.kind = kind;
    const swatch = document.createElement('span');
    swatch.className = `swatch kind-${kind}`;
    item.append(swatch, `${text}: ${counts.get(kind) ?? 0}`);
    legend.append(item);
  }
  container.replaceChildren(frame, readout, legend);
  return cells;
}
