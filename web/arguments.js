// How the page writes the programs' arguments.
import { escapeControls } from './names.js';

// The name of an image as given to the programs: one that begins with '-'
// is not taken for an option.
export const argumentName = (name) => (name.startsWith('-') ? `./${name}` : name);

// An argument as a POSIX shell reads it back: bare when no character in it
// means anything to a shell, else in '...'; one holding a control character,
// which '...' would keep as it is (unreadable, and lost when pasted), in
// $'...' (bash, zsh, ksh and POSIX.1-2024 shells read it), where it is
// written \xHH, as d88info writes it, and a \ or ' after a \.
export function shellWord(word) {
  if (/^[\w@%+=:,./-]+$/.test(word)) return word;
  if (!/[\u0000-\u001f\u007f-\u009f]/.test(word)) return `'${word.replaceAll("'", "'\\''")}'`;
  return `$'${escapeControls(word.replace(/[\\']/g, (c) => `\\${c}`))}'`;
}
