// What a program wrote to its two streams, kept in order as runs of bytes,
// and read back as lines of text.

// Collects the bytes of streams 1 and 2 in the order they came; a run is
// a stretch of bytes of one stream.
export class OutputSink {
  constructor() {
    this.clear();
  }

  clear() {
    this.bytes = new Uint8Array(1 << 16);
    this.length = 0;
    this.runs = []; // { stream, start, end }
  }

  // Returns the callback an emscripten stream calls with each byte.
  stream(stream) {
    return (byte) => {
      if (typeof byte !== 'number') return;
      if (this.length === this.bytes.length) {
        const grown = new Uint8Array(this.bytes.length * 2);
        grown.set(this.bytes);
        this.bytes = grown;
      }
      this.bytes[this.length++] = byte;
      const last = this.runs[this.runs.length - 1];
      if (last && last.stream === stream) {
        last.end = this.length;
      } else {
        this.runs.push({ stream, start: this.length - 1, end: this.length });
      }
    };
  }

  // Appends bytes (a typed array, copied) written to stream.
  append(stream, bytes) {
    if (bytes.length === 0) return;
    if (this.length + bytes.length > this.bytes.length) {
      let size = this.bytes.length;
      while (size < this.length + bytes.length) size *= 2;
      const grown = new Uint8Array(size);
      grown.set(this.bytes.subarray(0, this.length));
      this.bytes = grown;
    }
    this.bytes.set(bytes, this.length);
    this.length += bytes.length;
    const last = this.runs[this.runs.length - 1];
    if (last && last.stream === stream) {
      last.end = this.length;
    } else {
      this.runs.push({ stream, start: this.length - bytes.length, end: this.length });
    }
  }

  // The bytes of one stream, in order.
  streamBytes(stream) {
    const runs = this.runs.filter((run) => run.stream === stream);
    const out = new Uint8Array(runs.reduce((sum, run) => sum + run.end - run.start, 0));
    let at = 0;
    for (const run of runs) {
      out.set(this.bytes.subarray(run.start, run.end), at);
      at += run.end - run.start;
    }
    return out;
  }

  // Every line, each as { stream, text, encoding }.
  lines() {
    const lines = [];
    for (const run of this.runs) {
      const bytes = this.bytes.subarray(run.start, run.end);
      let start = 0;
      for (let i = 0; i <= bytes.length; ++i) {
        if (i === bytes.length || bytes[i] === 10) {
          if (i > start || i < bytes.length) {
            lines.push({ stream: run.stream, ...decodeLine(bytes.subarray(start, i)) });
          }
          start = i + 1;
        }
      }
    }
    return lines;
  }
}

const utf8 = new TextDecoder('utf-8', { fatal: true });
const shiftJis = new TextDecoder('shift_jis');

// A line as the user should read it, and the encoding it was read in:
// UTF-8 where it is (paths, names), else Shift_JIS, the encoding of
// d88cut's Japanese messages (written so to any stream that is not a
// terminal: the module's streams are plain devices here).
export function decodeLine(bytes) {
  try {
    return { text: utf8.decode(bytes), encoding: 'utf-8' };
  } catch {
    return { text: shiftJis.decode(bytes), encoding: 'shift_jis' };
  }
}

// The text of the lines of one stream.
export function streamText(lines, stream) {
  return lines.filter((line) => line.stream === stream).map((line) => line.text).join('\n');
}
