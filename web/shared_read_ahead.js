// Read-ahead that overlaps the run, for a module's worker that is
// cross-origin isolated (a page its service worker controls): a reader of
// its own (slice_reader.js) reads chunks of the image into shared memory
// while the module runs, and the module's read waits only for a chunk not
// there yet. A module's worker that is not isolated cannot share memory
// with another thread (chunked_file.js then reads ahead before the run).
const kArrived = 1;
const kDropped = 3;
// A chunk that has not arrived after this long is read by the module's
// worker itself: a reader that stopped must not hold the run forever.
const kWaitMs = 10000;

let reader = null;
let readerReady = null;
let requests = 0;
let untaken = 0; // requests posted, not yet taken
let used = false; // since the reader started

// Whether this worker can share memory with a reader of its own.
export const canShareMemory = () => self.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';

// Starts the reader, once; resolves to true once it runs, to false if it
// cannot start. Starting a worker needs
// its parent's thread, which a run holds: a run waiting for a reader not
// yet started would wait in vain. Started with the module, so that the
// first run that uses it does not wait for its start.
export function startReader() {
  if (!readerReady) {
    reader = new Worker(new URL('./slice_reader.js', import.meta.url), { type: 'module' });
    readerReady = new Promise((resolve) => {
      reader.addEventListener('message', () => resolve(true), { once: true });
      // Handled here: the run reads ahead without it.
      reader.addEventListener('error', (event) => {
        event.preventDefault();
        resolve(false);
      }, { once: true });
    });
  }
  return readerReady;
}

// Lets go of the reader, and of what its thread still holds (the slices it
// read, its views of the chunks: a thread left idle may keep them long),
// and starts another for the next run, once it has been asked for chunks
// and holds no request not yet taken. The chunks it was asked for and has
// not brought will not come.
export function renewReader() {
  if (!used || untaken > 0) return;
  used = false;
  reader.terminate();
  reader = null;
  readerReady = null;
  startReader();
}

// A chunk whose bytes (shared) come from the reader.
class ArrivingChunk {
  constructor(buffer, marks, slot) {
    this.bytes = new Uint8Array(buffer);
    this.marks = marks;
    this.slot = slot;
  }

  // Waits until the bytes are there. False when they could not be read,
  // or did not come in time: the caller reads them itself then.
  arrived() {
    if (Atomics.load(this.marks, this.slot) === 0) Atomics.wait(this.marks, this.slot, 0, kWaitMs);
    return Atomics.load(this.marks, this.slot) === kArrived;
  }

  // Whether the bytes are there, without waiting.
  isThere() {
    return Atomics.load(this.marks, this.slot) === kArrived;
  }

  // The reader skips it if it has not read it yet.
  drop() {
    Atomics.compareExchange(this.marks, this.slot, 0, kDropped);
  }
}

// Asks the reader for the chunks of file with indexes (read in that
// order, atOnce at a time), each chunkSize bytes (the last one as far as
// the file goes). Resolves, once the reader has the request, to an
// ArrivingChunk for each index, in that order; to null when the reader
// cannot start.
export async function readAhead(file, chunkSize, indexes, atOnce) {
  if (!await startReader()) return null;
  const marks = new Int32Array(new SharedArrayBuffer(4 * indexes.length));
  const chunks = indexes.map((index) => ({
    index,
    buffer: new SharedArrayBuffer(Math.min(chunkSize, file.size - index * chunkSize)),
  }));
  const id = ++requests;
  used = true;
  ++untaken;
  const taken = new Promise((resolve) => {
    const listener = (event) => {
      if (event.data !== id) return;
      reader.removeEventListener('message', listener);
      --untaken;
      resolve();
    };
    reader.addEventListener('message', listener);
  });
  reader.postMessage({ id, file, chunkSize, chunks, marks: marks.buffer, atOnce });
  await taken;
  return chunks.map(({ buffer }, slot) => new ArrivingChunk(buffer, marks, slot));
}
