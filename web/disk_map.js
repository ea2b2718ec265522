// The map of a disk: one column per track, one cell per record in the
// order the track holds them, each cell coloured by what it holds. The
// sectors d88cut reads a file from come from the module (d88cut's own
// table); a file's sector that is not on the disk is drawn as absent.
const kSvg = 'http://www.w3.org/2000/svg';
const kCell = 5;
const kStep = 6;
const kTop = 4;

export const kKinds = [
  ['system', 'BIOS, OPMDRV, PSGDRV'],
  ['MA', 'MA000-MA014'],
  ['MB', 'MB000-MB014'],
  ['data', 'other data'],
  ['flagged', 'flagged (CRC error, deleted mark or other status)'],
  ['absent', 'absent: a file\'s sector not on the disk, or cut short'],
];

const hex = (value) => `0x${(value ?? 0).toString(16).toUpperCase().padStart(2, '0')}`;

// The cells of a disk: { track, row, kind, file, record } for each record
// of tracks (the worker's tracks of the disk) and for each sector of files
// (the module's runs) that no record holds. A record whose data runs past
// the end of the image (of imageSize bytes) is absent too: it is not read.
export function mapCells(tracks, files, imageSize) {
  const byTrack = new Map(tracks.map((track) => [track.track, track.records]));
  const cells = [];
  const owner = new Map(); // "track/row" -> file
  const absent = [];
  for (const file of files) {
    for (const [track, c, h, r] of file.sectors) {
      const records = byTrack.get(track) ?? [];
      const row = records.findIndex((rec) => rec.c === c && rec.h === h && rec.r === r && rec.n === file.n);
      if (row >= 0) {
        if (!owner.has(`${track}/${row}`)) owner.set(`${track}/${row}`, file);
      } else {
        absent.push({ track, c, h, r, file });
      }
    }
  }
  for (const { track, records } of tracks) {
    records.forEach((record, row) => {
      const file = owner.get(`${track}/${row}`) ?? null;
      const flagged = record.status !== 0 || record.deleted !== 0;
      const whole = record.offset + 16 + record.length <= imageSize;
      const kind = !whole ? 'absent' : flagged ? 'flagged' : file ? file.group : 'data';
      cells.push({ track, row, kind, file, record, whole });
    });
  }
  // An absent sector stands at row R-1 when the track has no record there,
  // else after the track's records.
  const taken = new Set(cells.map((cell) => `${cell.track}/${cell.row}`));
  for (const { track, c, h, r, file } of absent) {
    let row = r - 1;
    while (taken.has(`${track}/${row}`)) ++row;
    taken.add(`${track}/${row}`);
    cells.push({ track, row, kind: 'absent', file, record: null, wanted: { c, h, r, n: file.n } });
  }
  return cells;
}

// What a cell tells when hovered or focused.
export function describeCell(cell) {
  const place = `Track ${cell.track} (C ${cell.track >> 1}, H ${cell.track & 1})`;
  if (cell.kind === 'absent' && !cell.record) {
    const { c, h, r, n } = cell.wanted;
    return `${place}: C ${c} H ${h} R ${r} N ${n} absent, a sector of ${cell.file.name}`;
  }
  const { c, h, r, n, status, deleted } = cell.record;
  const marks = [`status ${hex(status)}`];
  if (deleted) marks.push(`deleted mark ${hex(deleted)}`);
  if (!cell.whole) marks.push('cut short by the end of the image');
  return `${place}, record ${cell.row + 1}: C ${c} H ${h} R ${r} N ${n}, ${marks.join(', ')}, ` +
    (cell.file ? `file ${cell.file.name}` : 'no file of the 33');
}

function svgElement(name, attributes) {
  const element = document.createElementNS(kSvg, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  return element;
}

// Draws the map of disk (of an image of imageSize bytes) into container: the picture, its legend with the
// count of each kind, and a line that tells about the cell hovered or
// reached with the arrow keys.
export function drawMap(container, disk, tracks, files, imageSize) {
  const cells = mapCells(tracks, files, imageSize);
  const lastTrack = Math.max(159, ...cells.map((cell) => cell.track));
  const rows = Math.max(18, ...cells.map((cell) => cell.row + 1));
  const width = (lastTrack + 1) * kStep;
  const height = kTop + rows * kStep + 14;
  const svg = svgElement('svg', { viewBox: `0 0 ${width} ${height}`, class: 'map', 'aria-hidden': 'true' });
  const grid = new Map();
  for (const cell of cells) {
    const rect = svgElement('rect', {
      x: cell.track * kStep, y: kTop + cell.row * kStep, width: kCell, height: kCell, class: `kind-${cell.kind}`,
    });
    rect.dataset.track = cell.track;
    rect.dataset.row = cell.row;
    rect.dataset.kind = cell.kind;
    if (cell.file) rect.dataset.file = cell.file.name;
    svg.append(rect);
    grid.set(`${cell.track}/${cell.row}`, { cell, rect });
  }
  for (let t = 0; t <= lastTrack; t += 20) {
    const label = svgElement('text', { x: t * kStep, y: height - 2, class: 'map-axis' });
    label.textContent = String(t);
    svg.append(label);
  }

  const readout = document.createElement('p');
  readout.className = 'map-readout';
  readout.setAttribute('aria-live', 'polite');
  readout.textContent = 'Hover over a sector, or focus the map and use the arrow keys.';
  let cursor = null;
  const show = (entry) => {
    cursor?.rect.classList.remove('cursor');
    cursor = entry;
    entry.rect.classList.add('cursor');
    readout.textContent = describeCell(entry.cell);
  };
  svg.addEventListener('mouseover', (event) => {
    const { track, row } = event.target.dataset ?? {};
    const entry = grid.get(`${track}/${row}`);
    if (entry) show(entry);
  });

  const frame = document.createElement('div');
  frame.className = 'map-frame';
  frame.tabIndex = 0;
  frame.setAttribute('role', 'group');
  frame.setAttribute('aria-label', `Map of disk ${disk.index}: arrow keys move from sector to sector`);
  frame.append(svg);
  frame.addEventListener('focus', () => {
    if (!cursor && cells.length > 0) show(grid.get(`${cells[0].track}/${cells[0].row}`));
  });
  const steps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  frame.addEventListener('keydown', (event) => {
    const step = steps[event.key];
    if (!step || !cursor) return;
    event.preventDefault();
    let { track, row } = cursor.cell;
    for (let i = 0; i <= lastTrack + rows; ++i) {
      track += step[0];
      row += step[1];
      if (track < 0 || track > lastTrack || row < 0 || row >= rows) return;
      const entry = grid.get(`${track}/${row}`);
      if (entry) {
        show(entry);
        return;
      }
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
