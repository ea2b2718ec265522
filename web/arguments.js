// How the page writes the programs' arguments.

// The name of an image as given to the programs: one that begins with '-'
// is not taken for an option.
export const argumentName = (name) => (name.startsWith('-') ? `./${name}` : name);

// An argument as a POSIX shell would need it written.
export function shellWord(word) {
  return /^[\w@%+=:,./-]+$/.test(word) ? word : `'${word.replaceAll("'", "'\\''")}'`;
}
