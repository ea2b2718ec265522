// How the page writes the programs' arguments.
import { escapeControls, hexByte } from './names.js';

// The name of an image as given to the programs: one that begins with '-'
// is not taken for an option.
export const argumentName = (name) => (name.startsWith('-') ? `./${name}` : name);

// The argument --member=NAME choosing an archive's member as d88info's JSON
// names it: a name whose encoding is "bytes" (one character a byte, no valid
// UTF-8) goes to the programs as those bytes, a word of bytes (Uint8Array),
// since the same characters in UTF-8 would name another member.
export function memberArgument(name, encoding) {
  const word = `--member=${name}`;
  return encoding === 'bytes' ? Uint8Array.from(word, (c) => c.charCodeAt(0)) : word;
}

// An argument as a POSIX shell reads it back: bare when no character in it
// means anything to a shell, else in '...'; one holding a control character,
// which '...' would keep as it is (unreadable, and lost when pasted), in
// $'...' (bash, zsh, ksh and POSIX.1-2024 shells read it), where it is
// written \xHH, as d88info writes it, and a \ or ' after a \. A word of
// bytes (Uint8Array) is written so in $'...', each byte past ASCII as \xHH,
// so that a shell gives the program those bytes.
export function shellWord(word) {
  if (word instanceof Uint8Array) {
    const text = String.fromCharCode(...word);
    if (/^[\w@%+=:,./-]+$/.test(text)) return text;
    return `$'${text.replace(/[\\']/g, (c) => `\\${c}`).replace(/[\u0000-\u001f\u007f-\u00ff]/g, hexByte)}'`;
  }
  if (/^[\w@%+=:,./-]+$/.test(word)) return word;
  if (!/[\u0000-\u001f\u007f-\u009f]/.test(word)) return `'${word.replaceAll("'", "'\\''")}'`;
  return `$'${escapeControls(word.replace(/[\\']/g, (c) => `\\${c}`))}'`;
}
