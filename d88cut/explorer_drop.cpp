/*
 * Cuts images dropped onto the program and prints the texts of its console window.
 * cutDroppedImages expands the paths into images, has placeImages choose a folder for each, then
 * cuts them in order; images and folders are parallel vectors and must keep the same order. One
 * failure list gathers unreadable archive members first and failed cuts after, and is printed once
 * the last image is done.
 */
#include "d88cut/explorer_drop.h"

#include <algorithm>

#include "common/messages.h"
#include "common/shown_path.h"
#include "d88cut/image_cut.h"
#include "d88cut/images_to_cut.h"
#include "input/folder_names.h"
#include "platform/console.h"
#include "platform/folder.h"

namespace {

// "キーを押すとこのウィンドウを閉じます." (press a key to close this window)
constexpr char kCloseShiftJis[] =
    "Enter \x83\x4C\x81\x5B\x82\xF0\x89\x9F\x82\xB7\x82\xC6\x82\xB1\x82\xCC\x83\x45\x83\x42"
    "\x83\x93\x83\x68\x83\x45\x82\xF0\x95\xC2\x82\xB6\x82\xDC\x82\xB7.\n";
// Both encodings go to writeJapanese together, so a change of wording has to be made in the two
// arrays alike.
constexpr char kCloseUtf8[] =
    "Enter \xE3\x82\xAD\xE3\x83\xBC\xE3\x82\x92\xE6\x8A\xBC\xE3\x81\x99\xE3\x81\xA8\xE3\x81\x93"
    "\xE3\x81\xAE\xE3\x82\xA6\xE3\x82\xA3\xE3\x83\xB3\xE3\x83\x89\xE3\x82\xA6\xE3\x82\x92\xE9"
    "\x96\x89\xE3\x81\x98\xE3\x81\xBE\xE3\x81\x99.\n";

// "d88cut.exe にディスクイメージ (.d88) をドロップしてください."
constexpr char kDropHereShiftJis[] =
    "d88cut.exe \x82\xC9\x83\x66\x83\x42\x83\x58\x83\x4E\x83\x43\x83\x81\x81\x5B\x83\x57 (.d88) "
    "\x82\xF0\x83\x68\x83\x8D\x83\x62\x83\x76\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2.\n";
constexpr char kDropHereUtf8[] =
    "d88cut.exe \xE3\x81\xAB\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF\xE3\x82\xA4\xE3\x83"
    "\xA1\xE3\x83\xBC\xE3\x82\xB8 (.d88) \xE3\x82\x92\xE3\x83\x89\xE3\x83\xAD\xE3\x83\x83\xE3\x83"
    "\x97\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x8F\xE3\x81\xA0\xE3\x81\x95\xE3\x81\x84.\n";

// The folder path is in, with its last separator ("C:\games\" of
// "C:\games\foo.d88").
std::string folderOf(const std::string& path) {
  return path.substr(0, path.size() - lastPathPart(path).size());
}

// The folder of each image, beside the file dropped: a plain image, or the
// one image member of an archive, into the folder named after the dropped
// file; the several image members of an archive each into a folder of its
// own inside that one (image.parent, made with its first member's files).
std::vector<std::string> placeImages(std::vector<ImageToCut>& images,
                                     const std::vector<std::string>& paths) {
  // This and droppedFolders run parallel to paths, so a dropped file has its folder name claimed
  // even when no image comes of it.
  std::vector<ImageToCut> dropped;
  std::vector<std::string> droppedFolders;
  FolderNames names;
  for (const std::string& path : paths) {
    dropped.push_back(imageAtPath(path));
    dropped.back().parent = folderOf(path);
    droppedFolders.push_back(names.folderFor(dropped.back().parent, dropped.back().stem));
  }
  std::vector<std::string> folders;
  for (ImageToCut& image : images) {
    // image.source has to equal an entry of paths, because the position found indexes dropped and
    // droppedFolders below.
    const std::size_t at = static_cast<std::size_t>(
        std::find(paths.begin(), paths.end(), image.source) - paths.begin());
    // The count includes the image itself, so a sole member gives 1 and keeps the dropped file's
    // own folder.
    const auto members = std::count_if(images.begin(), images.end(), [&image](const auto& other) {
      return other.member >= 0 && other.source == image.source;
    });
    folders.push_back(droppedFolders[at]);
    image.parent = dropped[at].parent;
    if (members > 1) {
      image.parent = droppedFolders[at];
      image.makeParent = true;
    }
  }
  // The members' own folders, kept apart inside each archive's folder.
  for (std::size_t i = 0; i < images.size(); ++i) {
    // Replaces the shared folder set above: for a.d88 and b.d88 in games.zip, games becomes
    // games\a and games\b. The same names object is asked again, so equal stems stay apart.
    if (images[i].makeParent) folders[i] = names.folderFor(images[i].parent, images[i].stem);
  }
  return folders;
}

}  // namespace

int cutDroppedImages(CutRun& run, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) run.options.images.push_back(path.c_str());
  run.options.perDiskWhenLabelled = true;
  std::vector<std::string> failed;
  std::vector<ImageToCut> images = imagesToCut(run, failed);
  const std::vector<std::string> folders = placeImages(images, paths);
  for (std::size_t i = 0; i < images.size(); ++i) {
    printText(run.lines.stream, "%s%s:\n", i == 0 ? "" : "\n", shownPath(images[i].shown).c_str());
    // A failure is noted and the loop goes on, so one bad image does not hold back the rest.
    if (!cutImage(run, images[i], folders[i], true)) failed.push_back(images[i].shown);
  }
  const bool arrived = run.lines.arrived();
  if (!failed.empty()) {
    // Flushed first so that the buffered lines come before the list on stderr when both reach one
    // console.
    std::fflush(run.lines.stream);
    std::fputc('\n', stderr);
    printMessage("not every file was cut from %s; the messages above say why.\n",
                 failed.size() == 1 ? "this image" : "these images");
    for (const std::string& image : failed) printText(stderr, "  %s\n", shownPath(image).c_str());
  }
  // Lines that did not arrive give 1 even with an empty failure list.
  return failed.empty() && arrived ? 0 : 1;
}

void printHowTo(std::FILE* stream) {
  printText(stream,
            "d88cut cuts the system files of an RIV3 A-DISK out of D88 disk images.\n"
            "\n"
            "Drop one or more images (.d88), or archives of them (.zip, .lzh, .7z ...),\n"
            "onto d88cut.exe in Explorer: the files of C:\\games\\foo.d88 go into the\n"
            "folder C:\\games\\foo, each disk's into a folder disk-NN of its own when\n"
            "the image holds several A-DISKs. Of C:\\games\\games.zip with one image\n"
            "the files go into C:\\games\\games; with several, each image's into a\n"
            "folder of its own inside it (C:\\games\\games\\a for a.d88).\n"
            "Or run it from a command prompt:  d88cut.exe -C out foo.d88\n"
            "(d88cut.exe --help lists the options).\n"
            "\n");
  writeJapanese(stream, kDropHereShiftJis, kDropHereUtf8);
}

void waitForEnter(std::FILE* stream) {
  std::fputs("\nPress Enter to close this window.\n", stream);
  writeJapanese(stream, kCloseShiftJis, kCloseUtf8);
  // Without the flush the prompt could still sit in the buffer while getchar waits.
  std::fflush(stream);
  // Reads to the end of the line, so letters typed before Enter are dropped; end of input stops
  // the wait at once.
  for (int c = std::getchar(); c != '\n' && c != EOF;) c = std::getchar();
}
