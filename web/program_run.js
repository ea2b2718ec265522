// One run of a program of the module: its arguments built in the module's
// memory, its exit status taken whether it returns or exits.
// Runs entry(argc, argv) of module with argv[0] = program and args, in
// folder, what it writes going to sink (cleared first); returns
// { status }, its exit status. Each argument is text, given in UTF-8, or a
// word of bytes (Uint8Array), given as those bytes.
export function runProgram(module, sink, entry, program, args, folder) {
  const argv = [program, ...args];
  const pointers = argv.map((word) => {
    if (word instanceof Uint8Array) {
      const pointer = module._malloc(word.length + 1);
      module.HEAPU8.set(word, pointer);
      module.HEAPU8[pointer + word.length] = 0;
      return pointer;
    }
    const size = module.lengthBytesUTF8(word) + 1;
    const pointer = module._malloc(size);
    module.stringToUTF8(word, pointer, size);
    return pointer;
  });
  const argvPointer = module._malloc(4 * (argv.length + 1));
  pointers.forEach((pointer, i) => module.setValue(argvPointer + 4 * i, pointer, 'i32'));
  module.setValue(argvPointer + 4 * argv.length, 0, 'i32');
  module.FS.chdir(folder);
  sink.clear();
  let status;
  try {
    status = entry(argv.length, argvPointer);
  } catch (error) {
    if (!error || error.name !== 'ExitStatus') throw error;
    status = error.status;
  } finally {
    module._fflush(0);
    pointers.forEach((pointer) => module._free(pointer));
    module._free(argvPointer);
  }
  return { status };
}
