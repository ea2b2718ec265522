#include "d88cut/d88cut.h"

#include <algorithm>
#include <vector>

#include "d88cut/cut_run.h"
#include "d88cut/image_cut.h"
#include "d88cut/options.h"
#include "d88cut/transfer_buffer.h"

std::uint8_t transferBuffer[kTransferBufferSize];

int runD88Cut(int argc, char** argv) {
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
