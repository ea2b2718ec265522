/*
 * Takes a run of the tool from its arguments to its exit status. How the program was started
 * decides the path: a command line is parsed, its patterns expanded and the resulting images cut,
 * a drop goes straight to the cutting of dropped images, and the third form prints a how-to. Both
 * cutting paths keep their state in a local CutRun, while the disk reader is global and has to be
 * closed at the end.
 */
#include "d88cut/d88cut.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/explorer_window.h"
#include "common/messages.h"
#include "common/path_arguments.h"
#include "common/shown_path.h"
#include "d88cut/cut_run.h"
#include "d88cut/explorer_drop.h"
#include "d88cut/image_cut.h"
#include "d88cut/images_to_cut.h"
#include "d88cut/options.h"
#include "d88cut/transfer_buffer.h"
#include "image/d88_image.h"
#include "platform/console.h"

std::uint8_t transferBuffer[kTransferBufferSize];

namespace {

int runCommandLine(int argc, char** argv, SourceOpener openSource,
                   std::vector<std::string>* written) {
  CutRun run;
  run.inputs.openSource = openSource;
  run.files.recordWrites(written);
  switch (parseCutOptions(argc, argv, run.options)) {
    case ParseOutcome::kRun:
      break;
    case ParseOutcome::kExitSuccess:
      return 0;
    case ParseOutcome::kExitFailure:
      return 1;
  }
  chooseUtf8Output(run.options.utf8);
  ImagePatterns patterns;
  const bool allMatched = patterns.expand(run.options.images);
  std::vector<std::string> failed;
  const std::vector<ImageToCut> images = imagesToCut(run, failed);
  // Two paths of which one fails leave a single image, which is still cut as one of several.
  const bool several = images.size() > 1 || run.options.images.size() > 1;
  // The one image member of an archive goes where the image itself would;
  // a listing still names it.
  if (!several && run.options.list && !run.options.quiet && !images.empty() &&
      images[0].member >= 0) {
    printText(run.lines.stream, "%s:\n", shownPath(images[0].shown).c_str());
  }
  const int status = images.empty() ? 0 : cutImages(run, images, several);
  // The images that opened are cut first; a failed path or unmatched pattern then turns even
  // status 0 into 1.
  return failed.empty() && allMatched ? status : 1;
}

}  // namespace

int runD88Cut(int argc, char** argv, SourceOpener openSource, std::vector<std::string>* written) {
  setProgramName("d88cut");
  // Option errors are printed before --utf8 is known; runCommandLine chooses again once the
  // options are parsed.
  chooseUtf8Output(false);
  const WindowStart start = windowStart(argc, argv);
  int status = 0;
  switch (start.policy.form) {
    case StartForm::kCommandLine:
      status = runCommandLine(argc, argv, openSource, written);
      break;
    case StartForm::kDrop: {
      CutRun run;
      run.inputs.openSource = openSource;
      run.files.recordWrites(written);
      status = cutDroppedImages(run, start.arguments);
      break;
    }
    case StartForm::kHowTo:
      printHowTo(stdout);
      break;
  }
  // Nothing of this run is held open past it (the page and the fuzzers run
  // d88cut again in the same process).
  gDiskImage.open(nullptr);
  return endWindowStart(start, status);
}
