// The zip of a cut: its files stored as they are (not deflated: they are
// small, and deflating 2,000 of them takes longer than the cut), each name
// marked as UTF-8, as every unzipper reads it.
const kCrcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) c = kCrcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// The date and time as a zip stores them (DOS form, local time).
function dosTime(date) {
  const time = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  const day = ((Math.max(1980, date.getFullYear()) - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
  return [time, day];
}

// The zip of files ([path, bytes], each path with '/' between its folders),
// in that order. Throws when it would need the zip64 form (65,535 files or
// 4 GiB and more), which a cut never comes near.
export function storedZip(files, date = new Date()) {
  const encoder = new TextEncoder();
  const [time, day] = dosTime(date);
  const entries = files.map(([path, bytes]) => ({ name: encoder.encode(path), bytes, crc: crc32(bytes) }));
  const localSize = entries.reduce((sum, e) => sum + 30 + e.name.length + e.bytes.length, 0);
  const centralSize = entries.reduce((sum, e) => sum + 46 + e.name.length, 0);
  if (entries.length >= 0xffff || localSize + centralSize + 22 > 0xffffffff) {
    throw new Error('too many files or bytes for one zip');
  }
  const zip = new Uint8Array(localSize + centralSize + 22);
  const view = new DataView(zip.buffer);
  let at = 0;
  const u16 = (value) => { view.setUint16(at, value, true); at += 2; };
  const u32 = (value) => { view.setUint32(at, value, true); at += 4; };
  // version 2.0, bit 11: the name is UTF-8, stored, time, date, CRC, sizes
  const common = (e) => { u16(20); u16(0x0800); u16(0); u16(time); u16(day); u32(e.crc); u32(e.bytes.length);
    u32(e.bytes.length); u16(e.name.length); u16(0); };
  for (const e of entries) {
    e.offset = at;
    u32(0x04034b50);
    common(e);
    zip.set(e.name, at);
    at += e.name.length;
    zip.set(e.bytes, at);
    at += e.bytes.length;
  }
  const central = at;
  for (const e of entries) {
    u32(0x02014b50);
    u16(20); // made by: version 2.0
    common(e);
    u16(0); u16(0); u16(0); u32(0); // comment, disk, attributes
    u32(e.offset);
    zip.set(e.name, at);
    at += e.name.length;
  }
  u32(0x06054b50);
  u16(0); u16(0); u16(entries.length); u16(entries.length);
  u32(at - 4 - 8 - central); // the central directory's size: up to this record
  u32(central);
  u16(0);
  return zip;
}
