// The page: runs d88info and d88cut, compiled to WebAssembly, on the image
// the user gives, in the module's in-memory file system. Nothing is sent
// anywhere; the module is loaded with the page, so the rest works offline.
import createD88Module from './d88.js';
import { zipSync } from './fflate.js';

const $ = (id) => document.getElementById(id);

// ---- the module and its two programs ----

// What a program wrote, in order, as runs of bytes of one stream (1 or 2).
let captured = [];
function sink(stream) {
  return (byte) => {
    if (typeof byte !== 'number') return;
    const last = captured[captured.length - 1];
    if (last && last.stream === stream) {
      last.bytes.push(byte);
    } else {
      captured.push({ stream, bytes: [byte] });
    }
  };
}

const modulePromise = createD88Module({
  stdout: sink(1),
  stderr: sink(2),
  print: () => {},
  printErr: () => {},
});

// Runs entry(argc, argv) with argv[0] = program; returns its exit status
// and what it wrote.
function runProgram(module, entry, program, args) {
  const argv = [program, ...args];
  const pointers = argv.map((text) => {
    const size = module.lengthBytesUTF8(text) + 1;
    const pointer = module._malloc(size);
    module.stringToUTF8(text, pointer, size);
    return pointer;
  });
  const argvPointer = module._malloc(4 * (argv.length + 1));
  pointers.forEach((pointer, i) => module.setValue(argvPointer + 4 * i, pointer, 'i32'));
  module.setValue(argvPointer + 4 * argv.length, 0, 'i32');
  captured = [];
  let status;
  try {
    status = entry(argv.length, argvPointer);
  } catch (error) {
    if (error && error.name === 'ExitStatus') {
      status = error.status;
    } else {
      throw error;
    }
  } finally {
    module._fflush(0);
    pointers.forEach((pointer) => module._free(pointer));
    module._free(argvPointer);
  }
  const output = captured;
  captured = [];
  return { status, output };
}

const utf8 = new TextDecoder('utf-8', { fatal: true });
const shiftJis = new TextDecoder('shift_jis');

// A line as the user should read it, and the encoding it was read in:
// UTF-8 where it is (paths, names), else Shift_JIS, the encoding of
// d88cut's Japanese messages (written so, as to any stream that is not a
// terminal: the module's streams are plain devices here).
function decodeLine(bytes) {
  try {
    return { text: utf8.decode(bytes), encoding: 'utf-8' };
  } catch {
    return { text: shiftJis.decode(bytes), encoding: 'shift_jis' };
  }
}

// The output as lines, each with the stream it came from.
function outputLines(output) {
  const lines = [];
  for (const { stream, bytes } of output) {
    let start = 0;
    for (let i = 0; i <= bytes.length; ++i) {
      if (i === bytes.length || bytes[i] === 10) {
        if (i > start || i < bytes.length) {
          lines.push({ stream, ...decodeLine(new Uint8Array(bytes.slice(start, i))) });
        }
        start = i + 1;
      }
    }
  }
  return lines;
}

function streamText(output, stream) {
  return outputLines(output.filter((run) => run.stream === stream))
    .map((line) => line.text)
    .join('\n');
}

// ---- the image ----

const kImageFolder = '/image';
let current = null; // { name, argName, size, disks }
let cutCount = 0;

// The name as given to the programs: one that begins with '-' is not
// taken for an option.
function argumentName(name) {
  return name.startsWith('-') ? `./${name}` : name;
}

function setStatus(text, isError = false) {
  const status = $('status');
  status.textContent = text;
  status.classList.toggle('error', isError);
}

async function openImage(file) {
  const started = performance.now();
  const module = await modulePromise;
  setStatus(`Reading ${file.name}…`);
  const bytes = new Uint8Array(await file.arrayBuffer());
  const { FS } = module;
  if (current) {
    FS.unlink(`${kImageFolder}/${current.name}`);
  } else if (!FS.analyzePath(kImageFolder).exists) {
    FS.mkdir(kImageFolder);
  }
  FS.writeFile(`${kImageFolder}/${file.name}`, bytes, { canOwn: true });
  FS.chdir(kImageFolder);
  current = { name: file.name, argName: argumentName(file.name), size: bytes.length };
  const info = runProgram(module, module._d88infoMain, 'd88info', ['--json', current.argName]);
  showReport(info);
  const elapsed = performance.now() - started;
  document.body.dataset.reportMs = elapsed.toFixed(1);
  setStatus(`${file.name}: read in ${Math.round(elapsed)} ms.`);
  $('report-title').focus();
}

function cell(row, label, text, className) {
  const td = document.createElement('td');
  td.dataset.label = label;
  if (className) td.className = className;
  if (Array.isArray(text)) {
    const list = document.createElement('ul');
    for (const item of text) {
      const li = document.createElement('li');
      li.textContent = item;
      list.append(li);
    }
    td.append(list);
  } else {
    td.textContent = text;
  }
  row.append(td);
}

function mediaText(disk) {
  const hex = `0x${disk.media_type.toString(16).toUpperCase().padStart(2, '0')}`;
  const media = disk.media_name ? `${hex} (${disk.media_name})` : hex;
  return disk.write_protected ? `${media}, write-protected` : media;
}

// The header's track table has 164 entries unless d88info says otherwise.
const trackEntries = (disk) => disk.track_entries ?? 164;

function labelText(disk) {
  return disk.labelled ? 'yes' : `no: ${disk.reason}`;
}

function showReport(info) {
  $('report').hidden = false;
  $('result').hidden = true;
  const tbody = $('disks').tBodies[0];
  tbody.replaceChildren();
  const error = $('report-error');
  if (info.status !== 0) {
    // Not a D88 file, or none at all: d88info's own words.
    error.textContent = streamText(info.output, 2) || `d88info exited with status ${info.status}`;
    error.hidden = false;
    $('report-error-hint').hidden = info.status !== 1;
    $('report-summary').textContent = `${current.name}: ${current.size} bytes`;
    $('disks').hidden = true;
    $('report-trailing').hidden = true;
    $('cut').hidden = true;
    current.disks = [];
    return;
  }
  error.hidden = true;
  $('report-error-hint').hidden = true;
  $('disks').hidden = false;
  const report = JSON.parse(streamText(info.output, 1));
  current.disks = report.disks;
  const labelled = report.disks.filter((disk) => disk.labelled).length;
  const count = report.disk_count;
  $('report-summary').textContent =
    `${current.name}: ${report.size} bytes, ${count} disk${count === 1 ? '' : 's'}, ` +
    (labelled === 0
      ? 'none carries the label "RIV3 A-DISK": cut by label, nothing is cut (each disk\'s reason is below).'
      : `${labelled} labelled.`);
  const rows = document.createDocumentFragment();
  for (const disk of report.disks) {
    const row = document.createElement('tr');
    row.className = disk.labelled ? 'labelled' : 'unlabelled';
    cell(row, 'Disk', String(disk.index));
    cell(row, 'Name', disk.name);
    cell(row, 'Media', mediaText(disk));
    cell(row, 'Size (bytes)', String(disk.disk_size), 'number');
    cell(row, 'Tracks', `${disk.tracks_present} of ${trackEntries(disk)}`, 'number');
    cell(row, 'Sectors', String(disk.sectors), 'number');
    cell(row, 'Label', labelText(disk));
    cell(row, 'Notes', disk.notes.length ? disk.notes.map((note) => note.text) : 'none');
    rows.append(row);
  }
  tbody.append(rows);
  const trailing = $('report-trailing');
  trailing.hidden = !(report.trailing_bytes > 0);
  trailing.textContent = `${report.trailing_bytes} bytes past the end of the last disk.`;

  const choice = $('disk-choice');
  choice.replaceChildren(
    ...report.disks.map((disk) => {
      const option = document.createElement('option');
      option.value = String(disk.index);
      option.textContent = `${disk.index}: ${disk.name}${disk.labelled ? ' (labelled)' : ''}`;
      return option;
    }),
  );
  $('cut').hidden = false;
  showCommand();
}

// ---- the cut ----

function cutArguments() {
  const args = [];
  if ($('per-disk').checked) args.push('--per-disk');
  if (document.querySelector('input[name=disks]:checked').value === 'one') {
    args.push(`--disk=${$('disk-choice').value}`);
  }
  args.push(current.argName);
  if (document.querySelector('input[name=mode]:checked').value === 'every') args.push('1');
  return args;
}

// An argument as a POSIX shell would need it written.
function shellWord(word) {
  return /^[\w@%+=:,./-]+$/.test(word) ? word : `'${word.replaceAll("'", "'\\''")}'`;
}

function showCommand() {
  if (current) $('command').textContent = ['d88cut', ...cutArguments()].map(shellWord).join(' ');
}

// Every file under folder, as [path relative to it, bytes], in name order.
function filesUnder(FS, folder, prefix = '') {
  const files = [];
  const names = FS.readdir(folder).filter((name) => name !== '.' && name !== '..').sort();
  for (const name of names) {
    const path = `${folder}/${name}`;
    const { mode } = FS.lstat(path);
    if (FS.isDir(mode)) {
      files.push(...filesUnder(FS, path, `${prefix}${name}/`));
    } else if (FS.isFile(mode)) {
      files.push([`${prefix}${name}`, FS.readFile(path)]);
    }
  }
  return files;
}

// The files in the order d88cut cut them ("cutting ... PATH"), BIOS first;
// any other after them, by name.
function inCutOrder(files, output) {
  const order = new Map();
  for (const line of outputLines(output)) {
    const match = /^cutting \.\.\. (.*)$/.exec(line.text);
    if (match && !order.has(match[1])) order.set(match[1], order.size);
  }
  const rank = ([path]) => order.get(path) ?? order.size;
  return files.sort((a, b) => rank(a) - rank(b) || (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
}

function zipName(imageName) {
  const dot = imageName.lastIndexOf('.');
  return `${dot > 0 ? imageName.slice(0, dot) : imageName}.zip`;
}

let objectUrls = [];

async function cut(event) {
  event.preventDefault();
  const module = await modulePromise;
  const button = $('cut-button');
  button.disabled = true;
  try {
    // Let "Cutting" show before the page is busy (a 64-disk image cut into
    // folders takes about two seconds); from here on nothing waits.
    setStatus(`Cutting ${current.name}…`);
    await new Promise((resolve) => setTimeout(resolve, 0));
    const files = cutIntoFolder(module, cutArguments());
    setStatus(`${current.name}: ${files.length} file${files.length === 1 ? '' : 's'} cut.`);
  } finally {
    button.disabled = false;
  }
}

// Runs d88cut in a fresh folder holding the image (a link to it) under its
// own name, as when d88cut is run in the image's folder; shows what it
// printed and wrote. Returns the files.
function cutIntoFolder(module, args) {
  const { FS } = module;
  cutCount += 1;
  const folder = `/cut-${cutCount}`;
  FS.mkdir(folder);
  FS.symlink(`${kImageFolder}/${current.name}`, `${folder}/${current.name}`);
  FS.chdir(folder);
  const result = runProgram(module, module._d88cutMain, 'd88cut', args);
  FS.unlink(`${folder}/${current.name}`);
  const files = inCutOrder(filesUnder(FS, folder), result.output);
  showResult(result, files);
  for (const [path] of files) FS.unlink(`${folder}/${path}`);
  return files;
}

function showResult(result, files) {
  $('result').hidden = false;
  const pre = $('output');
  pre.replaceChildren();
  const lines = outputLines(result.output);
  for (const line of lines) {
    const span = document.createElement('span');
    span.className = line.stream === 2 ? 'stderr' : 'stdout';
    span.dataset.encoding = line.encoding;
    if (line.encoding === 'shift_jis') span.lang = 'ja';  // Japanese glyphs for its kanji
    span.textContent = `${line.text}\n`;
    pre.append(span);
  }
  if (lines.length === 0) pre.textContent = '(nothing)';
  $('exit-status').textContent =
    `Exit status ${result.status}` +
    (result.status === 0 ? '.' : ': not everything went well, see the lines above.') +
    ` ${files.length} file${files.length === 1 ? '' : 's'} cut.`;

  // Nothing cut: say why, in the report's words.
  const why = $('why-nothing');
  why.replaceChildren();
  why.hidden = files.length > 0;
  if (files.length === 0) {
    const unlabelled = current.disks.filter((disk) => !disk.labelled);
    why.append(unlabelled.length > 0 && document.querySelector('input[name=mode]:checked').value === 'label'
      ? 'No file was cut. The disks without the label, and why:'
      : 'No file was cut.');
    if (unlabelled.length > 0) {
      const list = document.createElement('ul');
      for (const disk of unlabelled) {
        const li = document.createElement('li');
        li.textContent = `disk ${disk.index} (${disk.name}): ${disk.reason}`;
        list.append(li);
      }
      why.append(list);
    }
  }

  for (const url of objectUrls) URL.revokeObjectURL(url);
  objectUrls = [];
  const downloads = $('downloads');
  downloads.hidden = files.length === 0;
  if (files.length > 0) {
    const tree = {};
    for (const [path, bytes] of files) {
      const parts = path.split('/');
      let node = tree;
      for (const part of parts.slice(0, -1)) node = node[part] ??= {};
      node[parts[parts.length - 1]] = bytes;
    }
    const zip = zipSync(tree, { level: 6 });
    const zipLink = $('zip');
    const name = zipName(current.name);
    zipLink.href = objectUrl(new Blob([zip], { type: 'application/zip' }));
    zipLink.download = name;
    zipLink.textContent = `Download ${name} (${files.length} files, ${zip.length} bytes)`;
    // One list per folder (disk-NN/ with a folder per disk).
    const groups = new Map();
    for (const [path, bytes] of files) {
      const slash = path.lastIndexOf('/');
      const folder = slash < 0 ? '' : path.slice(0, slash + 1);
      if (!groups.has(folder)) groups.set(folder, []);
      groups.get(folder).push([path, bytes]);
    }
    const parts = [];
    for (const [folder, members] of groups) {
      if (folder) {
        const heading = document.createElement('h4');
        heading.textContent = folder;
        parts.push(heading);
      }
      const list = document.createElement('ul');
      list.className = 'files';
      for (const [path, bytes] of members) {
        const li = document.createElement('li');
        const link = document.createElement('a');
        link.href = objectUrl(new Blob([bytes], { type: 'application/octet-stream' }));
        link.download = path.replaceAll('/', '_');
        link.textContent = path.slice(folder.length);
        link.dataset.path = path;
        li.append(link, ` ${bytes.length} bytes`);
        list.append(li);
      }
      parts.push(list);
    }
    $('file-list').replaceChildren(...parts);
  }
  $('result-title').focus();
}

function objectUrl(blob) {
  const url = URL.createObjectURL(blob);
  objectUrls.push(url);
  return url;
}

// ---- wiring ----

function takeFiles(fileList) {
  if (!fileList || fileList.length === 0) return;
  openImage(fileList[0]).catch((error) => setStatus(`Could not read the image: ${error}`, true));
}

function wire() {
  $('file').addEventListener('change', (event) => takeFiles(event.target.files));
  const zone = $('drop');
  // A file dropped anywhere on the page is taken, never opened by the browser.
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    zone.classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) zone.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    zone.classList.remove('dragging');
    takeFiles(event.dataTransfer && event.dataTransfer.files);
  });
  $('cut-form').addEventListener('submit', (event) => {
    cut(event).catch((error) => setStatus(`The cut failed: ${error}`, true));
  });
  $('cut-form').addEventListener('change', (event) => {
    if (event.target.id === 'disk-choice') $('disks-one').checked = true;
    showCommand();
  });
}

wire();
modulePromise.then(
  () => {
    setStatus('Ready: no image yet.');
    document.body.dataset.ready = 'true';
  },
  (error) => setStatus(`The programs could not be loaded: ${error}`, true),
);
