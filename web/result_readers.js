// What the programs wrote, read as data: d88info's JSON documents (an
// image's report, the members of an archive, a disk's tracks), the files
// a cut left and the order d88cut wrote them in. Pure functions, tested
// under node (test/readers.test.mjs).

// The JSON documents d88info --json wrote (one, or one per member of an
// archive, each beginning with "{" at the start of a line), parsed.
export function jsonDocuments(bytes) {
  const text = new TextDecoder().decode(bytes);
  return text.trim() === '' ? [] : text.split(/\n(?=\{)/).map((document) => JSON.parse(document));
}

// The members of an archive from the documents d88info --json wrote, in
// order: { member, report } for an image member, { member, skipped } for
// one skipped, { member, error } for one d88info could not read (each with
// the name's encoding, member_encoding), and
// { member: null, error } for a failure of the archive itself (a damaged
// archive, no image in it).
export function archiveMembers(documents) {
  return documents.map((document) => ({ member: document.member, encoding: document.member_encoding,
    ...('error' in document ? { error: document.error }
      : 'skipped' in document ? { skipped: document.skipped } : { report: document }) }));
}

// The records of each present track of a disk (with where each lies in the
// file and its data's length), a track folded onto an
// earlier one ("same_as") given that one's records. Read defensively: a
// field this page does not know is left alone, a fold it cannot follow
// leaves the track's records unknown (null).
export function diskTracks(report, index) {
  // Every track by "disk/track", made once per report.
  if (!report.byPlace) {
    report.byPlace = new Map();
    for (const disk of report.disks ?? []) {
      for (const track of disk.tracks ?? []) report.byPlace.set(`${disk.index}/${track.track}`, track);
    }
  }
  const { byPlace } = report;
  // A fold's first `count` records are the other track's from its record
  // `record` (counted from 1); the track's own "records" follow them.
  const recordsOf = (track, depth) => {
    const own = [];
    for (const record of track.records ?? []) {
      // Repeated records follow one another, each header and its data.
      for (let i = 0; i < Math.max(1, record.repeat ?? 1); ++i) own.push(i === 0 ? record : { ...record, copy: i });
    }
    const fold = track.same_as;
    if (!fold) return Array.isArray(track.records) ? own : null;
    if (depth > 8) return null;
    const other = byPlace.get(`${fold.disk}/${fold.track}`);
    const records = other ? recordsOf(other, depth + 1) : null;
    if (!records) return null;
    const from = Math.max(0, (fold.record ?? 1) - 1);
    const count = fold.count ?? records.length - from;
    return records.slice(from, from + count).concat(own);
  };
  const disk = (report.disks ?? []).find((d) => d.index === index);
  return (disk?.tracks ?? []).map((track) => ({
    track: track.track,
    records: (recordsOf(track, 0) ?? []).map((r) => ({
      c: r.c, h: r.h, r: r.r, n: r.n, status: r.status, deleted: r.deleted_mark,
      offset: r.offset + (r.copy ?? 0) * (16 + r.data_length), length: r.data_length,
    })),
  }));
}

// Every file under the folder node dir (a MEMFS folder), as [path
// relative to it, bytes], in name order: read from the nodes themselves,
// the bytes in place (MEMFS may hold them as Int8Array).
export function filesUnder(FS, dir, prefix = '') {
  const files = [];
  for (const name of Object.keys(dir.contents).sort()) {
    const node = dir.contents[name];
    if (FS.isDir(node.mode)) {
      files.push(...filesUnder(FS, node, `${prefix}${name}/`));
    } else if (FS.isFile(node.mode)) {
      const { contents } = node;
      files.push([`${prefix}${name}`, contents ? new Uint8Array(contents.buffer, contents.byteOffset, node.usedBytes)
        : new Uint8Array(0)]);
    }
  }
  return files;
}

// files ([path, bytes]) in the order d88cut wrote them (written: the
// module's list of the paths, in order), BIOS first; any other after them,
// by name.
export function inCutOrder(files, written) {
  const order = new Map();
  for (const path of written) if (!order.has(path)) order.set(path, order.size);
  const rank = ([path]) => order.get(path) ?? order.size;
  return files.sort((a, b) => rank(a) - rank(b) || (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
}
