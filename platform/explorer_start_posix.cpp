/*
 * Reports no console facts, so no start counts as Explorer's, and takes a path with a leading
 * slash as full.
 */
#include "platform/explorer_start_form.h"

ConsoleFacts platformConsoleFacts() { return ConsoleFacts{}; }

bool isFullByPlatformRule(const std::string& path) { return !path.empty() && path[0] == '/'; }
