/*
 * Reads a disk image into sectors, and writes a disk specification to an image, through libdsk.
 * Both ways walk 80 cylinders of two heads, with track t at cylinder t / 2 and head t % 2, and
 * stop at the first failure, described in error. Reading lists a track's IDs and then fetches each
 * sector; writing formats a track and then fills its sectors.
 */
#include "testing/libdsk_disk.h"

#include <cstddef>
#include <cstdlib>
// libdsk.h needs size_t declared first.
#include <libdsk.h>

namespace {

constexpr int kCylinders = 80;

std::string failed(const char* what, dsk_err_t error) {
  return std::string(what) + ": " + dsk_strerror(error);
}

DSK_GEOMETRY geometryOf(int sectors, std::size_t size) {
  DSK_GEOMETRY geometry{};
  geometry.dg_sidedness = SIDES_ALT;
  geometry.dg_cylinders = kCylinders;
  geometry.dg_heads = 2;
  geometry.dg_sectors = static_cast<dsk_psect_t>(sectors);
  geometry.dg_secbase = 1;
  geometry.dg_secsize = size;
  geometry.dg_datarate = RATE_DD;
  geometry.dg_rwgap = 0x2A;
  geometry.dg_fmtgap = 0x52;
  geometry.dg_noskip = 1;  // deleted data read as well
  return geometry;
}

// Reads the sector of id on cylinder c head h, in MFM or else FM.
dsk_err_t readSector(DSK_PDRIVER drive, DSK_GEOMETRY& geometry, int c, int h, const DSK_FORMAT& id,
                     LibdskSector& sector) {
  // The buffer needs its full size before the call, as dsk_xread writes into it.
  sector.data.assign(id.fmt_secsize, 0);
  dsk_err_t result = DSK_ERR_OK;
  for (const int mode : {RECMODE_MFM, RECMODE_FM}) {
    geometry.dg_fm = mode;
    int deleted = 0;
    result = dsk_xread(drive, &geometry, sector.data.data(), c, h, id.fmt_cylinder, id.fmt_head,
                       id.fmt_sector, id.fmt_secsize, &deleted);
    sector.fm = mode == RECMODE_FM;
    // FM is tried only when MFM finds no such sector; any other result, good or bad, settles the
    // mode.
    if (result != DSK_ERR_NOADDR) break;
  }
  // A data error is noted in the sector and returned as success, so the caller keeps the data and
  // goes on with the track.
  sector.dataError = result == DSK_ERR_DATAERR;
  return sector.dataError ? DSK_ERR_OK : result;
}

}  // namespace

bool readWithLibdsk(const std::string& path, LibdskDisk& disk, std::string& error) {
  DSK_PDRIVER drive = nullptr;
  dsk_err_t result = dsk_open(&drive, path.c_str(), nullptr, nullptr);
  if (result != DSK_ERR_OK) {
    error = failed("open", result);
    return false;
  }
  disk.driver = dsk_drvname(drive);
  disk.compression = dsk_compname(drive) != nullptr ? dsk_compname(drive) : "";
  // The data rate as the file gives it: libdsk finds a sector only at it.
  DSK_GEOMETRY geometry{};
  result = dsk_getgeom(drive, &geometry);
  // Set after dsk_getgeom, which fills the structure and could overwrite it.
  geometry.dg_noskip = 1;
  bool ok = result == DSK_ERR_OK;
  if (!ok) error = failed("geometry", result);
  for (int t = 0; t < kCylinders * 2 && ok; ++t) {
    dsk_psect_t count = 0;
    DSK_FORMAT* ids = nullptr;
    result = dsk_ptrackids(drive, &geometry, t / 2, t % 2, &count, &ids);
    for (dsk_psect_t i = 0; result == DSK_ERR_OK && i < count; ++i) {
      LibdskSector sector;
      sector.c = static_cast<int>(ids[i].fmt_cylinder);
      sector.h = static_cast<int>(ids[i].fmt_head);
      sector.r = static_cast<int>(ids[i].fmt_sector);
      // Turns the size in bytes back into the ID's code, 512 into 2.
      sector.n = dsk_get_psh(ids[i].fmt_secsize);
      result = readSector(drive, geometry, t / 2, t % 2, ids[i], sector);
      // Added even when its read failed, so that a missing address mark on a listed sector is not
      // taken below for a track without sectors. This relies on the caller passing a disk whose
      // tracks are empty.
      disk.tracks[t].push_back(sector);
    }
    std::free(ids);  // libdsk's allocation
    // A track without sectors has no address marks.
    if (result != DSK_ERR_OK && !(result == DSK_ERR_NOADDR && disk.tracks[t].empty())) {
      error = failed(("track " + std::to_string(t)).c_str(), result);
      ok = false;
    }
  }
  dsk_close(&drive);
  return ok;
}

bool writeWithLibdsk(const DiskSpec& disk, const std::string& path, const char* type,
                     std::string& error) {
  DSK_PDRIVER drive = nullptr;
  dsk_err_t result = dsk_creat(&drive, path.c_str(), type, nullptr);
  if (result != DSK_ERR_OK) {
    error = failed("create", result);
    return false;
  }
  for (int t = 0; t < kCylinders * 2 && result == DSK_ERR_OK; ++t) {
    const std::vector<SectorRecord>& records = disk.tracks[t];
    if (records.empty()) continue;
    // The first record's size and density serve for the whole track's geometry.
    DSK_GEOMETRY geometry = geometryOf(static_cast<int>(records.size()), records[0].data.size());
    geometry.dg_fm = records[0].density == kSingleDensity ? RECMODE_FM : RECMODE_MFM;
    std::vector<DSK_FORMAT> ids;
    ids.reserve(records.size());
    for (const SectorRecord& r : records) {
      ids.push_back(DSK_FORMAT{r.c, r.h, r.r, r.data.size()});
    }
    // Formatting lays down the IDs with filler data; the writes below then find each sector by its
    // ID, so this must come first.
    result = dsk_pformat(drive, &geometry, t / 2, t % 2, ids.data(), 0xE5);
    for (std::size_t i = 0; i < records.size() && result == DSK_ERR_OK; ++i) {
      const SectorRecord& r = records[i];
      result = dsk_xwrite(drive, &geometry, r.data.data(), t / 2, t % 2, r.c, r.h, r.r,
                          r.data.size(), r.deletedMark == kDeletedDataMark ? 1 : 0);
    }
    if (result != DSK_ERR_OK) error = failed(("track " + std::to_string(t)).c_str(), result);
  }
  // Closing can fail too, but that counts only when nothing failed before, so the first error's
  // text is kept.
  const dsk_err_t closed = dsk_close(&drive);
  if (result == DSK_ERR_OK && closed != DSK_ERR_OK) {
    error = failed("close", closed);
    result = closed;
  }
  return result == DSK_ERR_OK;
}
