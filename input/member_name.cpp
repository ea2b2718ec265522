/*
 * Words why a member is skipped; kinds other than kArchive share one text.
 */
#include "input/archive_member.h"

const char* skippedBecause(MemberKind kind) {
  return kind == MemberKind::kArchive ? "an archive inside the archive, not opened"
                                      : "not a D88 image";
}
