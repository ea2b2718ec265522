// A build without archive support: every input is a plain image.
#include "input/archive_reader.h"

void ArchiveCloser::operator()(ArchiveReader* /*reader*/) const {}

ArchiveHandle openArchive(ImageStream& source) {
  source.seek(0);
  return ArchiveHandle();
}

bool visitArchive(ArchiveReader& /*reader*/, MemberVisitor& /*visitor*/,
                  const std::string& /*loneName*/, std::string& error) {
  error = "archives are not read by this build";
  return false;
}
