// The downloads of a cut: the zip as one object at once; each file on its
// own only when its link is first used (one object made on that click).
import { escapeControls } from './names.js';

const $ = (id) => document.getElementById(id);

let objectUrls = [];
// Up to this many folders, each folder's list is shown open.
const kOpenFolders = 4;

function objectUrl(blob) {
  const url = URL.createObjectURL(blob);
  objectUrls.push(url);
  return url;
}

function zipName(imageName) {
  const dot = imageName.lastIndexOf('.');
  return `${dot > 0 ? imageName.slice(0, dot) : imageName}.zip`;
}

// Gives the link its file's object the first time it is used; the click
// then downloads it.
function makeOnClick(link, bytes) {
  link.addEventListener('click', () => {
    if (link.getAttribute('href') === '#') {
      link.href = objectUrl(new Blob([bytes], { type: 'application/octet-stream' }));
    }
  });
}

// Shows the list of the files of result (the worker's cut of the image
// called imageName), grouped by folder, and the zip once zipPromise gives
// its bytes; drops the objects of the cut shown before.
export function showDownloads(imageName, result, zipPromise) {
  for (const url of objectUrls) URL.revokeObjectURL(url);
  objectUrls = [];
  const { files, data } = result;
  $('downloads').hidden = files.length === 0;
  if (files.length === 0) {
    $('file-list').replaceChildren();
    return;
  }
  const zipLink = $('zip');
  const name = zipName(imageName);
  zipLink.removeAttribute('href');
  zipLink.setAttribute('aria-disabled', 'true');
  delete zipLink.dataset.ready;
  zipLink.textContent = `Making ${escapeControls(name)}…`;
  const shown = result.id;
  zipPromise.then((zip) => {
    if ($('downloads').dataset.cut !== String(shown)) return;
    zipLink.href = objectUrl(new Blob([zip], { type: 'application/zip' }));
    zipLink.download = name;
    zipLink.removeAttribute('aria-disabled');
    zipLink.dataset.ready = 'true';
    zipLink.textContent = `Download ${escapeControls(name)} (${files.length} files, ${zip.length} bytes)`;
  }, (error) => {
    zipLink.textContent = `The zip could not be made: ${error.message}`;
  });
  $('downloads').dataset.cut = String(shown);
  // One list per folder (disk-NN/ with a folder per disk), each folder's
  // list folded when there are many (their layout is what takes time).
  const folders = new Set(files.map(({ path }) => path.slice(0, path.lastIndexOf('/') + 1)));
  const folded = folders.size > kOpenFolders;
  const parts = [];
  const lists = [];
  let list = null;
  let folder = null;
  for (const { path, offset, size } of files) {
    const here = path.slice(0, path.lastIndexOf('/') + 1);
    if (here !== folder) {
      folder = here;
      list = document.createElement('ul');
      list.className = 'files';
      if (folder) {
        const group = document.createElement('details');
        group.open = !folded;
        group.dataset.folder = folder;
        const heading = document.createElement('summary');
        group.append(heading, list);
        parts.push(group);
      } else {
        parts.push(list);
      }
      list.pending = [];
      lists.push(list);
    }
    list.pending.push({ path, bytes: data.subarray(offset, offset + size) });
  }
  // A folded folder's links are made when it is first opened.
  for (const list of lists) {
    const group = list.parentElement;
    if (group) group.firstChild.textContent = `${group.dataset.folder} (${list.pending.length} files)`;
    if (!group || group.open) {
      fillList(list);
    } else {
      group.addEventListener('toggle', () => fillList(list), { once: true });
    }
  }
  $('file-list').replaceChildren(...parts);
}

function fillList(list) {
  const prefix = list.parentElement?.dataset?.folder ?? '';
  for (const { path, bytes } of list.pending) {
    const li = document.createElement('li');
    const link = document.createElement('a');
    link.href = '#';
    link.download = path.replaceAll('/', '_');
    link.textContent = path.slice(prefix.length);
    link.dataset.path = path;
    makeOnClick(link, bytes);
    li.append(link, ` ${bytes.length} bytes`);
    list.append(li);
  }
  list.pending = [];
}

// Forgets the objects of the cut shown, as when another image is shown.
export function clearDownloads() {
  for (const url of objectUrls) URL.revokeObjectURL(url);
  objectUrls = [];
  $('downloads').hidden = true;
  $('file-list').replaceChildren();
}
