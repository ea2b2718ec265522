// d88info's text report of a disk, the twin of report_json.h.
#ifndef D88CUT_D88INFO_REPORT_TEXT_H
#define D88CUT_D88INFO_REPORT_TEXT_H

#include "d88info/disk_report.h"
#include "d88info/info_options.h"
#include "d88info/track_walks.h"

// The lines of one described disk: its header values and label, its
// notes, and with --sectors its tracks. Disk names are shown decoded where
// utf8Terminal (a terminal or console that takes the text, or --utf8),
// else as escapes of their bytes.
void printTextDisk(D88Image& image, TrackWalks& walks, const DiskReport& report, long long size,
                   const InfoOptions& options, bool utf8Terminal);

#endif
