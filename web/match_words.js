// What d88info --dat says of an image and of each disk, in the words of
// its text, from the "match" objects of its JSON. Pure functions, tested
// under node (test/readers.test.mjs).
import { escapeControls } from './names.js';

// The games' file positions as d88info gives them: "1-3" for 1, 2, 3;
// "1, 3" for 1 and 3.
function positionsText(positions) {
  const parts = [];
  for (let i = 0; i < positions.length;) {
    let end = i + 1;
    while (end < positions.length && positions[end] === positions[end - 1] + 1) ++end;
    parts.push(end - i > 1 ? `${positions[i]}-${positions[end - 1]}` : String(positions[i]));
    i = end;
  }
  return parts.join(', ');
}

// "known: LIST: GAME: ROM", "known by CRC32: ...", "known, write protection
// differs: ...", or "unknown".
export function dumpMatchText(match) {
  if (match.status !== 'known') return 'unknown';
  const how = (match.by === 'crc32' ? ' by CRC32' : '') +
    (match.write_protection_differs ? ', write protection differs' : '');
  return `known${how}: ${escapeControls(match.list)}: ${escapeControls(match.game)}: ${escapeControls(match.rom)}`;
}

// As dumpMatchText for a file known whole; "known: LIST: GAME's disks 1-3
// in one file", "known: every disk, of more than one game", "partly known:
// 2 of 3 disks" or "unknown".
export function imageMatchText(match) {
  switch (match.status) {
    case 'known':
      return dumpMatchText(match);
    case 'disks_known':
      return match.game === null ? 'known: every disk, of more than one game'
        : `known: ${escapeControls(match.list)}: ${escapeControls(match.game)}'s disks ` +
          `${positionsText(match.disks)} in one file`;
    case 'partly_known':
      return `partly known: ${match.known_disks} of ${match.disk_count} disks`;
    default:
      return 'unknown';
  }
}
