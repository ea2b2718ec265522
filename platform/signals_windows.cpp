/*
 * Gives callers the same start-up call here, where there is nothing to set.
 */
#include "platform/signals.h"

void ignoreClosedPipes() {}
