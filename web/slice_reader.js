// The reader of a module's worker that is cross-origin isolated: a worker
// of its own that reads chunks of an image into shared memory while the
// module's run goes on, and marks each chunk as it arrives
// (shared_read_ahead.js waits for it there).
//
// A request: { id, file, chunkSize, chunks: [{ index, buffer }], marks,
// atOnce }, answered with its id once taken.
// Each chunk's buffer (shared) is to hold bytes [index * chunkSize,
// (index + 1) * chunkSize) of file, as far as it goes; marks (shared) holds
// a word per chunk, in the same order: the module's worker sets it to
// kDropped when it no longer wants that chunk, the reader to kArrived once
// the bytes are there or to kFailed when they could not be read. The chunks
// are read in their order, atOnce of them at a time.
const kArrived = 1;
const kFailed = 2;
const kDropped = 3;

// Gives the memory of buffer back at once, not at this thread's next
// collection, which an idle thread may not make for long (every slice read
// stayed resident until then): handed over (detached) to a port whose other
// end is closed, which lets go of the message.
const nowhere = new MessageChannel();
nowhere.port2.close();
const giveBack = (buffer) => nowhere.port1.postMessage(null, [buffer]);

function readChunks({ file, chunkSize, chunks, marks, atOnce }) {
  const words = new Int32Array(marks);
  let next = 0;
  const readInTurn = async () => {
    while (next < chunks.length) {
      const slot = next++;
      if (Atomics.load(words, slot) === kDropped) continue;
      const { index, buffer } = chunks[slot];
      let state = kArrived;
      try {
        const bytes = new Uint8Array(await file.slice(index * chunkSize, index * chunkSize + buffer.byteLength)
          .arrayBuffer());
        if (bytes.length !== buffer.byteLength) throw new Error('short');
        new Uint8Array(buffer).set(bytes);
        giveBack(bytes.buffer);
      } catch {
        // The module's worker then reads the chunk itself, and fails as a
        // disk would.
        state = kFailed;
      }
      Atomics.compareExchange(words, slot, 0, state);
      Atomics.notify(words, slot);
    }
  };
  for (let i = 0; i < atOnce; ++i) readInTurn();
}

self.addEventListener('message', (event) => {
  // Taken: the module's worker starts its run once it knows (a message
  // still on its way when the run starts would wait for the run's end).
  self.postMessage(event.data.id);
  readChunks(event.data);
});
// Started: the module's worker may now ask.
self.postMessage('ready');
