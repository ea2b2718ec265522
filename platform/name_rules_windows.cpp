/*
 * Answers that names in this build follow Windows' rules.
 */
#include "platform/name_rules.h"

NameRules hostNameRules() { return NameRules::kWindows; }
