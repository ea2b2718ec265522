// The worker's side: the module (d88info and d88cut as WebAssembly) runs
// here, so that the page stays responsive. Each image is a File mounted
// through WORKERFS and read in place, slice by slice, never copied whole.
import createD88Module from './d88.js';
import { zipSync } from './fflate.js';
import { argumentName } from './arguments.js';
import { OutputSink } from './program_output.js';
import { serveRequests, transferable } from './messenger.js';

const sink = new OutputSink();

// WORKERFS reads each request as a slice of the File, and a slice costs a
// good part of a millisecond however small, its bytes coming at about
// 150 MB/s when read 1 MiB at a time, twice that 8 MiB at a time: reads go
// through chunks of 8 MiB instead (a report of a 50 MB image reads 12
// slices rather than 6,400). The last 8 chunks read (64 MiB, of any of the
// images given) are kept, so that a cut after the report of an image of up
// to 64 MiB (or of the first 64 disks of a larger one) reads no slice again;
// at most 64 disks are read, which fit in that on every real medium.
const kChunk = 8 << 20;
const kChunksKept = 8;
const kept = new Map(); // "image key/chunk index" -> bytes, oldest first
const fileKeys = new WeakMap(); // File -> image key

function chunkOf(file, index) {
  const name = `${fileKeys.get(file)}/${index}`;
  let bytes = kept.get(name);
  if (bytes) {
    kept.delete(name);
  } else {
    bytes = new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.slice(index * kChunk, (index + 1) * kChunk)));
    if (kept.size >= kChunksKept) kept.delete(kept.keys().next().value);
  }
  kept.set(name, bytes);
  return bytes;
}

// Reads the first chunks of file (as many as are kept) at once, several
// slices at a time, which is faster than one after another: the report
// reads them all, unless the image is larger than the 64 disks read.
async function prefetchChunks(file) {
  const count = Math.min(kChunksKept, Math.ceil(file.size / kChunk));
  const reads = [];
  for (let index = 0; index < count; ++index) {
    reads.push(file.slice(index * kChunk, (index + 1) * kChunk).arrayBuffer().then((buffer) => {
      kept.delete(`${fileKeys.get(file)}/${index}`);
      if (kept.size >= kChunksKept) kept.delete(kept.keys().next().value);
      kept.set(`${fileKeys.get(file)}/${index}`, new Uint8Array(buffer));
    }));
  }
  // A slice that cannot be read is read again, and fails, in the run.
  await Promise.allSettled(reads);
}

// Forgets the chunks of the image with key.
function forgetChunks(key) {
  for (const name of [...kept.keys()]) if (name.startsWith(`${key}/`)) kept.delete(name);
}

// WORKERFS's read, through the chunks. A file that can no longer be read
// (removed since it was given) fails the read with EIO, as a disk would,
// which the programs report, rather than with an exception through them.
function readThroughChunks(stream, buffer, offset, length, position) {
  try {
    return readChunked(stream, buffer, offset, length, position);
  } catch (error) {
    if (error instanceof errnoError) throw error;
    throw new errnoError(kEio);
  }
}

const kEio = 29; // EIO as the module numbers it
let errnoError = null; // the module's FS.ErrnoError

function readChunked(stream, buffer, offset, length, position) {
  const file = stream.node.contents;
  let done = 0;
  while (done < length && position + done < file.size) {
    const at = position + done;
    const bytes = chunkOf(file, Math.floor(at / kChunk));
    const from = at % kChunk;
    const count = Math.min(length - done, bytes.length - from);
    if (count <= 0) break;
    buffer.set(bytes.subarray(from, from + count), offset + done);
    done += count;
  }
  return done;
}
const modulePromise = createD88Module({
  stdout: sink.stream(1),
  stderr: sink.stream(2),
  print: () => {},
  printErr: () => {},
}).then((module) => {
  module.WORKERFS.stream_ops.read = readThroughChunks;
  errnoError = module.FS.ErrnoError;
  // Each write to stdout and stderr taken whole, not byte by byte (d88info
  // --sectors writes 29 MB for a 64-disk image).
  for (const fd of [1, 2]) {
    module.FS.getStream(fd).stream_ops.write = (stream, buffer, offset, length) => {
      sink.append(fd, new Uint8Array(buffer.buffer, buffer.byteOffset + offset, length));
      return length;
    };
  }
  return module;
});

// Runs entry(argc, argv) with argv[0] = program in folder; returns its exit
// status and the lines it wrote.
function runProgram(module, entry, program, args, folder) {
  const argv = [program, ...args];
  const pointers = argv.map((text) => {
    const size = module.lengthBytesUTF8(text) + 1;
    const pointer = module._malloc(size);
    module.stringToUTF8(text, pointer, size);
    return pointer;
  });
  const argvPointer = module._malloc(4 * (argv.length + 1));
  pointers.forEach((pointer, i) => module.setValue(argvPointer + 4 * i, pointer, 'i32'));
  module.setValue(argvPointer + 4 * argv.length, 0, 'i32');
  module.FS.chdir(folder);
  sink.clear();
  let status;
  try {
    status = entry(argv.length, argvPointer);
  } catch (error) {
    if (!error || error.name !== 'ExitStatus') throw error;
    status = error.status;
  } finally {
    module._fflush(0);
    pointers.forEach((pointer) => module._free(pointer));
    module._free(argvPointer);
  }
  return { status };
}

// The images given, by key: { folder, name, argName, sectors (parsed, once) }.
const images = new Map();
let nextKey = 1;
let cutCount = 0;
let lastCut = null; // { id, files } of the last cut, until its zip is made


function imageOf(key) {
  const image = images.get(key);
  if (!image) throw new Error(`no image ${key}`);
  return image;
}

// Every file under the folder node dir (a MEMFS folder), as [path
// relative to it, bytes], in name order: read from the nodes themselves,
// the bytes in place (MEMFS may hold them as Int8Array).
function filesUnder(FS, dir, prefix = '') {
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

// The files in the order d88cut cut them ("cutting ... PATH"), BIOS first;
// any other after them, by name.
function inCutOrder(files, lines) {
  const order = new Map();
  for (const line of lines) {
    const match = /^cutting \.\.\. (.*)$/.exec(line.text);
    if (match && !order.has(match[1])) order.set(match[1], order.size);
  }
  const rank = ([path]) => order.get(path) ?? order.size;
  return files.sort((a, b) => rank(a) - rank(b) || (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
}

// The records of each present track of a disk (with where each lies in the
// file and its data's length), a track folded onto an
// earlier one ("same_as") given that one's records. Read defensively: a
// field this page does not know is left alone, a fold it cannot follow
// leaves the track's records unknown (null).
function diskTracks(report, index) {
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

// The JSON documents d88info --json wrote (one, or one per member of an
// archive, each beginning with "{" at the start of a line), parsed.
function jsonDocuments(bytes) {
  const text = new TextDecoder().decode(bytes);
  return text.trim() === '' ? [] : text.split(/\n(?=\{)/).map((document) => JSON.parse(document));
}

// The members of an archive as d88info --json reported them, in order,
// from its lines (both streams, as written): { member, report } for an
// image member, { member, skipped } for one skipped, and { member, error }
// for one d88info could not read, error being its line
// ("d88info: ARCHIVE: MEMBER: REASON"). A line of the archive itself
// ("d88info: ARCHIVE: REASON": a damaged archive, no image in it) gives
// { member: null, error }. argName is the archive as d88info was given it.
function archiveMembers(lines, argName) {
  const members = [];
  let text = null;
  const close = () => {
    if (text === null) return;
    const document = JSON.parse(text);
    text = null;
    members.push('skipped' in document ? { member: document.member, skipped: document.skipped }
      : { member: document.member, report: document });
  };
  const prefix = `d88info: ${argName}: `;
  for (const line of lines) {
    if (line.stream === 1) {
      if (line.text.startsWith('{')) {
        close();
        text = line.text;
      } else if (text !== null) {
        text += `\n${line.text}`;
      }
      continue;
    }
    close();
    // A member's name comes before its reason; a reason of the archive
    // itself holds no ": " of its own.
    const rest = line.text.startsWith(prefix) ? line.text.slice(prefix.length) : '';
    const colon = rest.indexOf(': ');
    members.push({ member: colon > 0 ? rest.slice(0, colon) : null, error: line.text });
  }
  close();
  return members;
}

serveRequests({
  async ready() {
    const module = await modulePromise;
    return JSON.parse(module.UTF8ToString(module._d88cutFacts()));
  },

  // Mounts file and runs d88info --json on it. Returns { key, status,
  // report (parsed, or null), lines (of stderr), members }, or { error,
  // unreadable } for a file that cannot be read. members is null for an
  // image, and for an archive its members in order, as archiveMembers
  // gives them.
  async open(file) {
    const module = await modulePromise;
    // A file gone or unreadable since it was chosen: said before any run.
    try {
      new FileReaderSync().readAsArrayBuffer(file.slice(0, 1));
    } catch (error) {
      return { key: null, status: null, report: null, lines: [], unreadable: true, members: null,
        error: `${file.name} cannot be read: ${error.message || error.name}` };
    }
    const key = nextKey++;
    const folder = `/image-${key}`;
    module.FS.mkdir(folder);
    fileKeys.set(file, key);
    await prefetchChunks(file);
    module.FS.mount(module.WORKERFS, { files: [file] }, folder);
    const image = { folder, name: file.name, argName: argumentName(file.name), sectors: null };
    images.set(key, image);
    const { status } = runProgram(module, module._d88infoMain, 'd88info', ['--json', image.argName], folder);
    const lines = sink.lines();
    const stderr = lines.filter((line) => line.stream === 2);
    // A run that failed may have stopped inside a document: it is then
    // read as d88info's error alone.
    let documents = [];
    try {
      documents = jsonDocuments(sink.streamBytes(1));
    } catch (error) {
      if (status === 0) throw error;
    }
    if (documents.some((document) => 'member' in document)) {
      image.archive = true;
      return { key, status, report: null, lines: stderr, members: archiveMembers(lines, image.argName) };
    }
    const report = status === 0 ? documents[0] ?? null : null;
    return { key, status, report, lines: stderr, members: null };
  },

  close(key) {
    return modulePromise.then((module) => {
      const image = images.get(key);
      if (!image) return;
      images.delete(key);
      forgetChunks(key);
      module.FS.chdir('/');
      module.FS.unmount(image.folder);
      module.FS.rmdir(image.folder);
    });
  },

  // The tracks and records of disk index, from d88info --json --sectors
  // (run once per file): of the image, or of the member named member of
  // an archive, the position-th image member reported.
  async tracks(key, index, member = null, position = 0) {
    const module = await modulePromise;
    const image = imageOf(key);
    if (!image.sectors) {
      const { status } = runProgram(module, module._d88infoMain, 'd88info',
        ['--json', '--sectors', image.argName], image.folder);
      // In an archive one member's error leaves the others' reports whole.
      if (status !== 0 && !image.archive) throw new Error(`d88info --sectors exited with status ${status}`);
      image.sectors = jsonDocuments(sink.streamBytes(1)).filter((document) => Array.isArray(document.disks));
    }
    const report = image.sectors[position];
    if (!report || (image.archive && report.member !== member)) {
      throw new Error(`d88info --sectors gave no report of ${member ?? image.name}`);
    }
    return diskTracks(report, index);
  },

  // What d88cut reads from disk index of the image (of its member named
  // member, of an archive): the module's record of the extraction's reads,
  // from a listing run of d88cut on that disk alone in mode 1, which reads
  // each file as the cut does and writes nothing.
  async reads(key, index, member = null) {
    const module = await modulePromise;
    const image = imageOf(key);
    const args = ['-l', '-q', '--mode=1', `--disk=${index}`];
    if (member !== null) args.push(`--member=${member}`);
    runProgram(module, module._d88cutMain, 'd88cut', [...args, image.argName], image.folder);
    const reads = JSON.parse(module.UTF8ToString(module._d88cutReads()));
    if (reads.disk !== index) throw new Error(`d88cut read no disk ${index} of ${member ?? image.name}`);
    return reads;
  },

  // Runs d88cut with args in a fresh folder holding each image of
  // placements ([key, path in the folder], one image's or several's) as a
  // link, as when d88cut is run in the images' folder (the files under
  // imagesFolder, when given, are the images' and not the cut's). Returns its status
  // and lines, the files' paths and sizes in the order d88cut cut them,
  // and their bytes one after another in one buffer; the zip of them is
  // made on request (zip()), once the cut is shown.
  async cut(placements, args, imagesFolder = null) {
    const module = await modulePromise;
    const { FS } = module;
    const folder = `/cut-${++cutCount}`;
    FS.mkdir(folder);
    // A file system of its own, let go of whole once its files are taken.
    FS.mount(FS.filesystems.MEMFS, {}, folder);
    for (const [key, place] of placements) {
      const image = imageOf(key);
      const parts = place.split('/');
      for (let i = 1; i < parts.length; ++i) {
        const parent = `${folder}/${parts.slice(0, i).join('/')}`;
        if (!FS.analyzePath(parent).exists) FS.mkdir(parent);
      }
      FS.symlink(`${image.folder}/${image.name}`, `${folder}/${place}`);
    }
    const { status } = runProgram(module, module._d88cutMain, 'd88cut', args, folder);
    FS.chdir('/');
    const lines = sink.lines();
    const files = inCutOrder(filesUnder(FS, FS.lookupPath(folder).node)
      .filter(([path]) => !imagesFolder || !path.startsWith(`${imagesFolder}/`)), lines);
    FS.unmount(folder);
    FS.rmdir(folder);
    const data = new Uint8Array(files.reduce((sum, [, bytes]) => sum + bytes.length, 0));
    const listed = [];
    let at = 0;
    for (const [path, bytes] of files) {
      data.set(bytes, at);
      listed.push({ path, offset: at, size: bytes.length });
      at += bytes.length;
    }
    lastCut = { id: cutCount, files };
    return transferable({ id: cutCount, status, lines, files: listed, data }, [data.buffer]);
  },

  // The zip of the files of cut id (the last one made), each in its
  // folder: stored, not deflated (the files are small, and deflating 2,000
  // of them takes longer than the cut).
  zip(id) {
    if (!lastCut || lastCut.id !== id) throw new Error('that cut is no longer kept');
    const tree = {};
    for (const [path, bytes] of lastCut.files) {
      const parts = path.split('/');
      let node = tree;
      for (const part of parts.slice(0, -1)) node = node[part] ??= {};
      node[parts[parts.length - 1]] = bytes;
    }
    lastCut = null;
    const zip = zipSync(tree, { level: 0 });
    return transferable(zip, [zip.buffer]);
  },
});
