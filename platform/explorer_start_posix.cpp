#include "platform/explorer_start_form.h"

bool aloneOnConsole() { return false; }

bool isFullByPlatformRule(const std::string& path) { return !path.empty() && path[0] == '/'; }
