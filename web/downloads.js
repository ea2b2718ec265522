// The downloads of a cut: the zip as one object at once; each file on its
// own only when its link is first used (one object made on that click).
const $ = (id) => document.getElementById(id);

let objectUrls = [];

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

// Shows the zip and the list of the files of result (the worker's cut of
// the image called imageName), grouped by folder; drops the objects of the
// cut shown before.
export function showDownloads(imageName, result) {
  for (const url of objectUrls) URL.revokeObjectURL(url);
  objectUrls = [];
  const { files, data, zip } = result;
  $('downloads').hidden = files.length === 0;
  if (files.length === 0) {
    $('file-list').replaceChildren();
    return;
  }
  const zipLink = $('zip');
  const name = zipName(imageName);
  zipLink.href = objectUrl(new Blob([zip], { type: 'application/zip' }));
  zipLink.download = name;
  zipLink.textContent = `Download ${name} (${files.length} files, ${zip.length} bytes)`;
  // One list per folder (disk-NN/ with a folder per disk).
  const parts = [];
  let list = null;
  let folder = null;
  for (const { path, offset, size } of files) {
    const slash = path.lastIndexOf('/');
    const here = slash < 0 ? '' : path.slice(0, slash + 1);
    if (here !== folder) {
      folder = here;
      if (folder) {
        const heading = document.createElement('h4');
        heading.textContent = folder;
        parts.push(heading);
      }
      list = document.createElement('ul');
      list.className = 'files';
      parts.push(list);
    }
    const li = document.createElement('li');
    const link = document.createElement('a');
    link.href = '#';
    link.download = path.replaceAll('/', '_');
    link.textContent = path.slice(folder.length);
    link.dataset.path = path;
    makeOnClick(link, data.subarray(offset, offset + size));
    li.append(link, ` ${size} bytes`);
    list.append(li);
  }
  $('file-list').replaceChildren(...parts);
}

// Forgets the objects of the cut shown, as when another image is shown.
export function clearDownloads() {
  for (const url of objectUrls) URL.revokeObjectURL(url);
  objectUrls = [];
  $('downloads').hidden = true;
  $('file-list').replaceChildren();
}
