/*
 * Brackets a program's run: windowStart decides from the console's facts and the arguments whether
 * to wait at the end, and the WindowStart it returns must reach endWindowStart, which acts on that
 * decision and passes the exit status through.
 */
#include "common/explorer_window.h"

#include "platform/console.h"

namespace {

// "Press Enter to close this window.":
// Enter キーを押すと、このウィンドウを閉じます。
constexpr char kCloseShiftJis[] =
    "Enter \x83\x4C\x81\x5B\x82\xF0\x89\x9F\x82\xB7\x82\xC6\x81\x41\x82\xB1\x82\xCC\x83\x45\x83\x42"
    "\x83\x93\x83\x68\x83\x45\x82\xF0\x95\xC2\x82\xB6\x82\xDC\x82\xB7\x81\x42\n";
constexpr char kCloseUtf8[] =
    "Enter \xE3\x82\xAD\xE3\x83\xBC\xE3\x82\x92\xE6\x8A\xBC\xE3\x81\x99\xE3\x81\xA8\xE3\x80\x81"
    "\xE3\x81\x93\xE3\x81\xAE\xE3\x82\xA6\xE3\x82\xA3\xE3\x83\xB3\xE3\x83\x89\xE3\x82\xA6"
    "\xE3\x82\x92\xE9\x96\x89\xE3\x81\x98\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82\n";

}  // namespace

WindowStart windowStart(int argc, char** argv) {
  WindowStart start;
  // With argc 0 there is no name to skip, and the range is empty.
  start.arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  start.policy = chooseStartPolicy(consoleFacts(), start.arguments);
  return start;
}

int endWindowStart(const WindowStart& start, int status) {
  if (start.policy.waitForEnter) waitForEnter(stdout);
  return status;
}

void waitForEnter(std::FILE* stream) {
  std::fputs("\nPress Enter to close this window.\n", stream);
  writeJapanese(stream, kCloseShiftJis, kCloseUtf8);
  // The prompt must be out before getchar blocks, even where the stream is buffered.
  std::fflush(stream);
  for (int c = std::getchar(); c != '\n' && c != EOF;) c = std::getchar();
}
