// d88info's text report of a disk, the twin of report_json.h.
#ifndef D88CUT_D88INFO_REPORT_TEXT_H
#define D88CUT_D88INFO_REPORT_TEXT_H

#include <cstdio>

#include "d88info/disk_report.h"
#include "d88info/info_options.h"
#include "d88info/track_walks.h"
#include "input/disk_format.h"

// The line of an image of a format other than D88: "format: FDI, 737312
// bytes in the file; not recorded: sector IDs (made from the geometry),
// deleted marks, CRC state".
void printFormatLine(std::FILE* out, const OpenedAs& opened);

// The lines of one described disk: its header values and label, its
// notes, and with --sectors its tracks. Disk names are shown decoded where
// utf8Terminal (a terminal or console that takes the text, or --utf8),
// else as escapes of their bytes.
void printTextDisk(D88Image& image, TrackWalks& walks, const DiskReport& report, long long size,
                   const InfoOptions& options, bool utf8Terminal);

#endif
