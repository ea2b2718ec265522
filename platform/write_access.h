// What a run asks before it writes a file, so that a listing can ask the
// same and predict it: may files be made in the folder, and may what stands
// under a name be replaced by a new file.
#ifndef D88CUT_PLATFORM_WRITE_ACCESS_H
#define D88CUT_PLATFORM_WRITE_ACCESS_H

#include <string>

// 0 iff new files may be put into folder ("" the working folder): it does
// not exist yet (whoever makes it checks its parent), or the runner's rights
// allow entries to be made and removed there and, where the file system
// reports it, it is neither immutable nor append-only. Otherwise the code of
// lastSystemError that writing there fails with.
int folderRefusesFiles(const std::string& folder);

// 0 iff what stands under path, inside folder, may be replaced by a new
// file: nothing, or a file, link, FIFO or device that the runner may
// replace. Otherwise the code that replacing it fails with: a folder
// there, an immutable or append-only entry (where the file system reports
// it), another user's entry in a folder where only owners may remove
// entries; on Windows a read-only file or one another program holds open.
int entryRefusesReplacement(const std::string& folder, const std::string& path);

#endif
