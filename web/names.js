// Names as the page shows them, as d88info writes them in its text: a
// control character as \xHH (C0 and DEL as their byte, a C1 control as its
// two UTF-8 bytes), and a disk with no name as "(no name)".
const hex = (byte) => `\\x${byte.toString(16).toUpperCase().padStart(2, '0')}`;
// A character of one byte (0-255) as \xHH.
export const hexByte = (c) => hex(c.charCodeAt(0));

export function escapeControls(text) {
  return text.replace(/[\u0000-\u001f\u007f-\u009f]/g, (c) => {
    const code = c.charCodeAt(0);
    return code < 0x80 ? hex(code) : hex(0xc2) + hex(code);
  });
}

// A member name as d88info's text shows it: where d88info's JSON says its
// bytes are no UTF-8 (member_encoding "bytes", one character a byte),
// each byte past ASCII as \xHH.
export function memberName(name, encoding) {
  if (encoding !== 'bytes') return escapeControls(name);
  return name.replace(/[\u0000-\u001f\u007f-\u00ff]/g, hexByte);
}

export const diskName = (disk) => (disk.name === '' ? '(no name)' : escapeControls(disk.name));
