// The worker's side: the module (d88info and d88cut as WebAssembly) runs
// here, so that the page stays responsive. A table of the page's requests
// over small modules: the chunked images (chunked_file.js), a program's run
// (program_run.js), the readers of what the programs wrote
// (result_readers.js) and the zip writer (zip_writer.js).
import createD88Module from './d88.js';
import { argumentName, memberArgument } from './arguments.js';
import { escapeControls, memberName } from './names.js';
import { OutputSink } from './program_output.js';
import { serveRequests, transferable } from './messenger.js';
import {
  forgetChunks, kKeptBytes, kReadAheadLimit, keyFile, leadingBytes, prefetchChunks, readAheadEnd,
  readWorkerFilesInChunks, trimChunks,
} from './chunked_file.js';
import { runProgram as runIn } from './program_run.js';
import { storedZip } from './zip_writer.js';
import { archiveMembers, diskTracks, filesUnder, inCutOrder, jsonDocuments } from './result_readers.js';

const sink = new OutputSink();
const runProgram = (module, entry, program, args, folder) => runIn(module, sink, entry, program, args, folder);

// Whether file can still be read (it may have been moved or deleted since
// it was chosen), and what the page says when it cannot.
const readable = (file) => leadingBytes(file) !== null;
const goneText = (name) => `${escapeControls(name)} can no longer be read: it was moved or deleted after it was chosen. ` +
  'Choose it again.';

const modulePromise = createD88Module({
  stdout: sink.stream(1),
  stderr: sink.stream(2),
  print: () => {},
  printErr: () => {},
}).then((module) => {
  readWorkerFilesInChunks(module);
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

// The images given, by key: { folder, name, argName, sectors (parsed, once) }.
const images = new Map();
let nextKey = 1;
// The lists of known dumps given, by key: each one's path in the module.
const lists = new Map();
let nextListKey = 1;
let cutCount = 0;
let lastCut = null; // { id, files } of the last cut, until its zip is made


const goneAnswer = (file) => ({ key: null, status: null, report: null, lines: [], unreadable: true, members: null,
  error: goneText(file.name) });

function forgetList(FS, folder) {
  FS.chdir('/');
  for (const name of FS.readdir(folder)) if (name !== '.' && name !== '..') FS.unlink(`${folder}/${name}`);
  FS.rmdir(folder);
}

// Runs d88info on image: for the disks' report alone (complete false),
// d88info --json without the lists, which reads only what it needs (read
// ahead before it, as far as the file's first bytes, head, tell:
// readAheadEnd()); for the complete report, d88info --json --hash against
// the lists the module keeps (useLists()), as if given with --dat, which
// reads every byte (for the hashes), read ahead during the run where it can
// be (prefetchChunks). Returns { status, report
// (parsed, or null), lines (of stderr), members }: members is null for an
// image, and for an archive its members in order, as archiveMembers gives
// them. head, the file's first bytes when known, sizes the read-ahead.
async function reportOf(module, image, complete, head = null) {
  if (complete) await prefetchChunks(image.file, kReadAheadLimit, { during: true });
  else await prefetchChunks(image.file, readAheadEnd(image.file.size, head, kKeptBytes));
  const { status } = complete
    ? runProgram(module, module._d88infoMain, 'd88info', ['--json', '--hash', image.argName], image.folder)
    : runProgram(module, module._d88infoMainWithoutLists, 'd88info', ['--json', image.argName], image.folder);
  trimChunks();
  const stderr = sink.lines().filter((line) => line.stream === 2);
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
    return { status, report: null, lines: stderr, members: archiveMembers(documents) };
  }
  const report = status === 0 ? documents[0] ?? null : null;
  return { status, report, lines: stderr, members: null };
}

function imageOf(key) {
  const image = images.get(key);
  if (!image) throw new Error(`no image ${key}`);
  return image;
}

serveRequests({
  async ready() {
    const module = await modulePromise;
    return JSON.parse(module.UTF8ToString(module._d88cutFacts()));
  },

  // Mounts file and reports its disks (reportOf(), not complete): the
  // hashes and matches follow from report(). Returns { key, status, report,
  // lines, members }, or { error, unreadable } for a file that cannot be read.
  async open(file) {
    const module = await modulePromise;
    // A file gone or unreadable since it was chosen: said before any run.
    const head = leadingBytes(file);
    if (!head) return goneAnswer(file);
    const key = nextKey++;
    const folder = `/image-${key}`;
    module.FS.mkdir(folder);
    keyFile(file, key);
    module.FS.mount(module.WORKERFS, { files: [file] }, folder);
    const image = { folder, file, name: file.name, argName: argumentName(file.name), sectors: null };
    images.set(key, image);
    return { key, ...await reportOf(module, image, false, head) };
  },

  // The complete report of the image with key (its hashes, and the
  // matches against the lists given now), as open() answers.
  async report(key) {
    const module = await modulePromise;
    const image = imageOf(key);
    if (!readable(image.file)) return { ...goneAnswer(image.file), key };
    return { key, ...await reportOf(module, image, true) };
  },

  // Takes the list of known dumps in file, as d88info --dat reads it: kept
  // in the module's memory for the visit (the file may go, since it is
  // read again whenever the lists change), under a key,
  // when it reads, and used from the next useLists() on; its lines are
  // what d88info says of it (the entries it cannot use, or why it cannot
  // be read). Returns { key (null for a list that cannot be read), lines }.
  async addList(file) {
    const module = await modulePromise;
    const { FS } = module;
    if (!readable(file)) return { key: null, lines: [{ stream: 2, text: goneText(file.name) }] };
    const key = nextListKey++;
    const folder = `/list-${key}`;
    FS.mkdir(folder);
    // Read in place first, so that a file that is no list (an image
    // picked here by mistake) is never copied.
    keyFile(file, `list-${key}`);
    FS.mount(module.WORKERFS, { files: [file] }, folder);
    const { status } = runProgram(module, module._d88infoReadLists, 'd88info', [argumentName(file.name)], folder);
    const lines = sink.lines();
    FS.chdir('/');
    FS.unmount(folder);
    forgetChunks(`list-${key}`);
    let bytes = null;
    if (status === 0) {
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch {
        lines.push({ stream: 2, text: goneText(file.name) });
      }
    }
    if (bytes === null) {
      FS.rmdir(folder);
      return { key: null, lines };
    }
    FS.writeFile(`${folder}/${file.name}`, bytes);
    lists.set(key, `${folder}/${file.name}`);
    return { key, lines };
  },

  async removeList(key) {
    const module = await modulePromise;
    if (!lists.has(key)) return;
    lists.delete(key);
    forgetList(module.FS, `/list-${key}`);
  },

  // Has the module read the lists given (in the order given) once, for
  // every later report: after lists were added or removed. Returns the
  // lines d88info writes of them (said already when each was given).
  async useLists() {
    const module = await modulePromise;
    runProgram(module, module._d88infoKeepLists, 'd88info', [...lists.values()], '/');
    return sink.lines();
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
  // (run once per file, without the kept lists, which would make it hash
  // every byte): of the image, or of the member named member of an
  // archive, the position-th image member reported.
  async tracks(key, index, member = null, position = 0) {
    const module = await modulePromise;
    const image = imageOf(key);
    if (!image.sectors) {
      const { status } = runProgram(module, module._d88infoMainWithoutLists, 'd88info',
        ['--json', '--sectors', image.argName], image.folder);
      // In an archive one member's error leaves the others' reports whole.
      if (status !== 0 && !image.archive) throw new Error(`d88info --sectors exited with status ${status}`);
      image.sectors = jsonDocuments(sink.streamBytes(1)).filter((document) => Array.isArray(document.disks));
    }
    const report = image.sectors[position];
    if (!report || (image.archive && report.member !== member)) {
      throw new Error(`d88info --sectors gave no report of ${escapeControls(member ?? image.name)}`);
    }
    return diskTracks(report, index);
  },

  // What d88cut reads from disk index of the image (of its member named
  // member, in encoding as d88info's JSON gives it, of an archive): the
  // module's record of the extraction's reads,
  // from a listing run of d88cut on that disk alone in mode 1, which reads
  // each file as the cut does and writes nothing.
  async reads(key, index, member = null, encoding = 'utf-8') {
    const module = await modulePromise;
    const image = imageOf(key);
    const args = ['-l', '-q', '--mode=1', `--disk=${index}`];
    if (member !== null) args.push(memberArgument(member, encoding));
    runProgram(module, module._d88cutMain, 'd88cut', [...args, image.argName], image.folder);
    const reads = JSON.parse(module.UTF8ToString(module._d88cutReads()));
    const shown = member === null ? escapeControls(image.name) : memberName(member, encoding);
    if (reads.disk !== index) throw new Error(`d88cut read no disk ${index} of ${shown}`);
    return reads;
  },

  // Runs d88cut with args in a fresh folder holding each image of
  // placements ([key, path in the folder], one image's or several's) as a
  // link, as when d88cut is run in the images' folder (the files under
  // imagesFolder, when given, are the images' and not the cut's). Returns its status
  // and lines, the files' paths and sizes in the order d88cut cut them,
  // and their bytes one after another in one buffer, and how many files
  // d88cut wrote (a name written again by a later disk counted again); an
  // image that can no longer be read fails the request. The zip of them is
  // made on request (zip()), once the cut is shown.
  async cut(placements, args, imagesFolder = null) {
    const module = await modulePromise;
    const { FS } = module;
    const folder = `/cut-${++cutCount}`;
    FS.mkdir(folder);
    // A file system of its own, let go of whole once its files are taken.
    FS.mount(FS.filesystems.MEMFS, {}, folder);
    for (const [key] of placements) {
      const { file } = imageOf(key);
      if (!readable(file)) throw new Error(goneText(file.name));
    }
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
    const written = JSON.parse(module.UTF8ToString(module._d88cutWritten()));
    const files = inCutOrder(filesUnder(FS, FS.lookupPath(folder).node)
      .filter(([path]) => !imagesFolder || !path.startsWith(`${imagesFolder}/`)), written);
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
    return transferable({ id: cutCount, status, lines, written: written.length, files: listed, data }, [data.buffer]);
  },

  // The zip of the files of cut id (the last one made), each in its
  // folder, stored (zip_writer.js).
  zip(id) {
    if (!lastCut || lastCut.id !== id) throw new Error('that cut is no longer kept');
    const zip = storedZip(lastCut.files);
    lastCut = null;
    return transferable(zip, [zip.buffer]);
  },
});
