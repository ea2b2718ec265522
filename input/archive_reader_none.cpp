// A build without archive support: every input is a plain image.
#include "input/archive_reader.h"

bool readsArchives() { return false; }

void prepareArchiveReading() {}

void ArchiveCloser::operator()(ArchiveReader* /*reader*/) const {}

ArchiveHandle openArchive(ImageSource& /*source*/) { return ArchiveHandle(); }

bool startMembers(ArchiveReader& /*reader*/, std::string& error) {
  error = "archives are not read by this build";
  return false;
}

ArchiveMember* nextMember(ArchiveReader& /*reader*/, const std::string& /*loneName*/,
                          std::string& /*error*/) {
  return nullptr;
}
