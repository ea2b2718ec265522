#include "d88cut/d88cut.h"

#include <algorithm>
#include <string>
#include <vector>

#include "d88cut/cut_run.h"
#include "d88cut/explorer_drop.h"
#include "d88cut/image_cut.h"
#include "d88cut/options.h"
#include "d88cut/transfer_buffer.h"
#include "platform/explorer_start.h"

std::uint8_t transferBuffer[kTransferBufferSize];

namespace {

int runCommandLine(int argc, char** argv) {
  CutRun run;
  switch (parseCutOptions(argc, argv, run.options)) {
    case ParseOutcome::kRun:
      break;
    case ParseOutcome::kExitSuccess:
      return 0;
    case ParseOutcome::kExitFailure:
      return 1;
  }
  std::vector<ImageToCut> images(run.options.images.size());
  std::transform(run.options.images.begin(), run.options.images.end(), images.begin(),
                 [](const char* path) { return imageAtPath(path); });
  return cutImages(run, images, images.size() > 1);
}

}  // namespace

int runD88Cut(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const StartPolicy start = chooseStartPolicy(consoleIsOwn(), arguments);
  int status = 0;
  switch (start.form) {
    case StartForm::kCommandLine:
      status = runCommandLine(argc, argv);
      break;
    case StartForm::kDrop: {
      CutRun run;
      status = cutDroppedImages(run, arguments);
      break;
    }
    case StartForm::kHowTo:
      printHowTo(stdout);
      break;
  }
  if (start.waitForEnter) waitForEnter(stdout);
  return status;
}
