// The images as the module reads them: each a File mounted through
// WORKERFS, read in place through chunks of it kept in memory.
// WORKERFS reads each request as a slice of the File, and a slice costs a
// good part of a millisecond however small, its bytes coming at about
// 150 MB/s when read 1 MiB at a time, twice that 8 MiB at a time: reads go
// through chunks of 8 MiB instead (a report of a 50 MB image reads 6
// slices rather than 6,400). Before a report the chunks are read ahead,
// several at a time (prefetchChunks). The last 8 chunks read (64 MiB, of
// any of the images given) are kept, so that a cut after the report of an
// image of up to 64 MiB (or of the first 64 disks of a larger one) reads no
// slice again; at most 64 disks are read, which fit in that on every real
// medium.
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

// Reads the first kReadAheadLimit bytes of file (at most) into chunks
// before a run, kReadsAtOnce slices at a time: slices read side by side
// arrive three times as fast as one after another, and the report's run
// reads every byte (the hashes of the whole file). The chunks past those
// kept stay only until trimChunks().
// With limit kKeptBytes, what is kept anyway is read ahead: the 64 disks
// an image is read for fit in that on every real medium.
const kReadAheadLimit = 256 << 20;
export const kKeptBytes = kChunksKept * kChunk;
const kReadsAtOnce = 8;
export async function prefetchChunks(file, limit = kReadAheadLimit) {
  const count = Math.ceil(Math.min(file.size, limit) / kChunk);
  let next = 0;
  const readSome = async () => {
    while (next < count) {
      const index = next++;
      const name = `${fileKeys.get(file)}/${index}`;
      if (kept.has(name)) continue;
      const buffer = await file.slice(index * kChunk, (index + 1) * kChunk).arrayBuffer();
      kept.set(name, new Uint8Array(buffer));
    }
  };
  // A slice that cannot be read is read again, and fails, in the run.
  await Promise.allSettled(Array.from({ length: kReadsAtOnce }, readSome));
}

// Lets go of the chunks read longest ago past the kChunksKept kept.
export function trimChunks() {
  while (kept.size > kChunksKept) kept.delete(kept.keys().next().value);
}

// Forgets the chunks of the image with key.
export function forgetChunks(key) {
  for (const name of [...kept.keys()]) if (name.startsWith(`${key}/`)) kept.delete(name);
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
