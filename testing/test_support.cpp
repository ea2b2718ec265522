/*
 * Gives the helpers that need no separate form for each platform: file access by UTF-8 path, and
 * runEntry, which calls a program's entry point inside the test process. runEntry points
 * descriptors 1 and 2 at files in a scratch folder, then puts them back and reads the files.
 * Descriptors and current folder belong to the whole process, so nothing else may print or use
 * relative paths meanwhile.
 */
#include "testing/test_support.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_io.h"

// Paths are UTF-8 everywhere; std::filesystem reads a plain std::string in
// the ANSI code page on Windows, so every path goes through u8path.
ScratchDir::~ScratchDir() {
  // With an error code given, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::u8path(path_), ignored);
}

std::string readFileText(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string joined(std::string path) {
  for (std::size_t at = path.find('/'); at != std::string::npos; at = path.find('/', at)) {
    path.replace(at, 1, kSeparator);
    // Steps over what was just put in. On POSIX that is '/' again, and the search would otherwise
    // find it for ever.
    at += sizeof kSeparator - 1;
  }
  return path;
}

std::string asText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

bool pathExists(const std::string& path) {
  std::error_code ignored;
  // The link itself is asked about, not its target, so a dangling link exists.
  return std::filesystem::symlink_status(std::filesystem::u8path(path), ignored).type() !=
         std::filesystem::file_type::not_found;
}

std::vector<std::string> listDir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(dir))) {
    names.push_back(entry.path().filename().u8string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool writeSparse(const std::string& path, const std::vector<Piece>& pieces) {
  std::FILE* file = openFile(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = true;
  for (const Piece& piece : pieces) {
    written = written && seekFile(file, piece.offset, SEEK_SET) &&
              (piece.bytes.empty() ||
               std::fwrite(piece.bytes.data(), 1, piece.bytes.size(), file) == piece.bytes.size());
  }
  // The file is closed even after a failed write, and a failing close counts too, since buffered
  // bytes may reach the disk only then.
  return std::fclose(file) == 0 && written;
}

RunResult runEntry(int (*entry)(int, char**), const std::vector<std::string>& argv,
                   const std::string& dir) {
  RunResult result;
  const ScratchDir capture;
  std::FILE* out = openFile(capture.file("out").c_str(), "w+b");
  std::FILE* err = openFile(capture.file("err").c_str(), "w+b");
  if (out == nullptr || err == nullptr) {
    if (out != nullptr) std::fclose(out);
    if (err != nullptr) std::fclose(err);
    return result;
  }
  // Flushed first, or text the test has already printed would land in the capture files.
  std::fflush(stdout);
  std::fflush(stderr);
  // The descriptors take the capture files' binary mode with them.
  const int savedOut = dup(1);
  const int savedErr = dup(2);
  dup2(fileno(out), 1);
  dup2(fileno(err), 2);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::u8path(dir));
  std::vector<std::string> arguments(argv);
  std::vector<char*> pointers;
  pointers.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  // entry must return, not exit or throw: the lines below restore the test's output and folder.
  result.status = entry(static_cast<int>(arguments.size()), pointers.data());
  // What entry left in the buffers must go out while the descriptors still lead to the capture
  // files.
  std::fflush(stdout);
  std::fflush(stderr);
  std::filesystem::current_path(before);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  std::fclose(out);
  std::fclose(err);
  result.out = readFileText(capture.file("out"));
  result.err = readFileText(capture.file("err"));
  return result;
}
