// The images as the module reads them: each a File mounted through
// WORKERFS, read in place through chunks of it kept in memory.
// WORKERFS reads each request as a slice of the File, and a slice costs a
// good part of a millisecond however small, its bytes coming at about
// 150 MB/s when read 1 MiB at a time, twice that 8 MiB at a time: reads go
// through chunks of 8 MiB instead (a report of a 50 MB image reads 6
// slices rather than 6,400). Before a report the chunks the run will need
// are read ahead, several slices at a time (prefetchChunks): where the
// worker can share memory with a reader of its own, during the run
// (shared_read_ahead.js), else before it. The last 8 chunks read (64 MiB,
// of any of the images given) are kept, so that a cut after the report of
// an image of up to 64 MiB (or of the first 64 disks of a larger one) reads
// no slice again; at most 64 disks are read, which fit in that on every
// real medium.
import { canShareMemory, readAhead, renewReader, startReader } from './shared_read_ahead.js';

const kChunk = 8 << 20;
const kChunksKept = 8;
// "image key/chunk index" -> { bytes } or, for a chunk still arriving from
// the reader, an ArrivingChunk; oldest first.
const kept = new Map();
const fileKeys = new WeakMap(); // File -> image key

const chunkName = (file, index) => `${fileKeys.get(file)}/${index}`;
const readChunk = (file, index) =>
  ({ bytes: new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.slice(index * kChunk, (index + 1) * kChunk))) });
const letGo = (name) => {
  kept.get(name)?.drop?.();
  kept.delete(name);
};

// The bytes of chunk index of file.
function chunkOf(file, index) {
  const name = chunkName(file, index);
  let chunk = kept.get(name);
  if (chunk) {
    kept.delete(name);
    if (chunk.arrived) {
      chunk = chunk.arrived() ? { bytes: chunk.bytes } : readChunk(file, index);
    }
  } else {
    chunk = readChunk(file, index);
    if (kept.size >= kChunksKept) letGo(kept.keys().next().value);
  }
  kept.set(name, chunk);
  return chunk.bytes;
}

// Where a run on a file whose first bytes are head stops reading, as far
// as they tell, at most limit: for a D88 image, where its first 64 disks
// end if each is as large as the first (bytes 28-31 of its header), and
// the file source's read past that; for any other file, or a header no
// D88 image has, the whole limit. Only a hint: a read past it is served
// all the same.
const kDiskHeaderSize = 688;
const kMaxDisks = 64;
const kMediaTypes = [0x00, 0x10, 0x20, 0x30, 0x40];
export const kLeadingBytes = 32;
function diskSizeOf(head) {
  if (!head || head.length < kLeadingBytes) return 0;
  if (![0x00, 0x10].includes(head[26]) || !kMediaTypes.includes(head[27])) return 0;
  const size = new DataView(head.buffer, head.byteOffset, head.length).getUint32(28, true);
  return size >= kDiskHeaderSize ? size : 0;
}
// The module's file source reads its 16 KiB window at a time, up to 16 KiB
// past what the run asks for: read ahead as far, so that the end of the
// last disk does not cost a slice read on its own (FileReaderSync, as slow
// as one after another).
const kReadPast = 16 << 10;
export function readAheadEnd(fileSize, head, limit) {
  const diskSize = diskSizeOf(head);
  return Math.min(fileSize, limit, diskSize > 0 ? kMaxDisks * diskSize + kReadPast : limit);
}

// The first kLeadingBytes of file (fewer if it is shorter), or null when it
// can no longer be read (it may have been moved or deleted since it was
// chosen).
export function leadingBytes(file) {
  try {
    return new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.slice(0, kLeadingBytes)));
  } catch {
    return null;
  }
}

// Reads the first end bytes of file ahead, as chunks, before a run:
// slices read side by side arrive about three times as fast as one after
// another (8 MiB slices, all at once, as fast as any other split). The
// chunks past those kept stay only until trimChunks().
// With during, for a run that reads the file from its start on (the
// hashes of the whole file), and where memory is shared with a reader of
// its own, the chunks are read in order during the run instead, kReadsAtOnce
// at a time, and the run waits only for a chunk not there yet. Else all of
// them are read before the run (also for the report's table, whose run
// reads every disk's header before it walks the first disk: it needs every
// chunk at its start).
export const kReadAheadLimit = 256 << 20;
export const kKeptBytes = kChunksKept * kChunk;
const kReadsAtOnce = 8;
export async function prefetchChunks(file, end, { during = false } = {}) {
  const missing = [];
  for (let index = 0; index < Math.ceil(Math.min(end, file.size) / kChunk); ++index) {
    if (!kept.has(chunkName(file, index))) missing.push(index);
  }
  const arriving = during && missing.length > 0 && canShareMemory()
    ? await readAhead(file, kChunk, missing, kReadsAtOnce) : null;
  if (arriving) {
    missing.forEach((index, i) => kept.set(chunkName(file, index), arriving[i]));
    return;
  }
  let next = 0;
  const readSome = async () => {
    while (next < missing.length) {
      const index = missing[next++];
      const buffer = await file.slice(index * kChunk, (index + 1) * kChunk).arrayBuffer();
      kept.set(chunkName(file, index), { bytes: new Uint8Array(buffer) });
    }
  };
  // A slice that cannot be read is read again, and fails, in the run.
  await Promise.allSettled(Array.from({ length: kReadsAtOnce }, readSome));
}

// Lets go of the chunks read longest ago past the kChunksKept kept, after
// a run. Of the chunks a reader was bringing, those there are kept as
// bytes, the others forgotten, and the reader renewed (renewReader()).
export function trimChunks() {
  while (kept.size > kChunksKept) letGo(kept.keys().next().value);
  for (const [name, chunk] of kept) {
    if (!chunk.arrived) continue;
    if (chunk.isThere()) kept.set(name, { bytes: chunk.bytes });
    else kept.delete(name);
  }
  renewReader();
}

// Forgets the chunks of the image with key.
export function forgetChunks(key) {
  for (const name of [...kept.keys()]) if (name.startsWith(`${key}/`)) letGo(name);
}

// WORKERFS's read, through the chunks. A file that can no longer be read
// (removed since it was given) fails the read with EIO, as a disk would,
// which the programs report, rather than with an exception through them.
export function readThroughChunks(stream, buffer, offset, length, position) {
  try {
    return readChunked(stream, buffer, offset, length, position);
  } catch (error) {
    if (error instanceof errnoError) throw error;
    throw new errnoError(kEio);
  }
}

const kEio = 29; // EIO as the module numbers it
let errnoError = null; // the module's FS.ErrnoError

// Reads of the module's WORKERFS go through the chunks from now on.
export function readWorkerFilesInChunks(module) {
  module.WORKERFS.stream_ops.read = readThroughChunks;
  errnoError = module.FS.ErrnoError;
  if (canShareMemory()) startReader();
}

// The chunks of file are kept under key.
export function keyFile(file, key) {
  fileKeys.set(file, key);
}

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
