#pragma once

#include "platform/image/walk_verdict.h"

#include <cstdint>

namespace quorvane {

class BufferedFile;

// What a walk over the markers of one JPEG stream finds: its frame and its scans, and what the
// decoder's pass over them costs.
struct JpegScans {
    // Scans (start-of-scan markers), counted up to the walk's limit + 1.
    int scans = 0;
    // The frame's size, 0 x 0 where no frame header comes before the first scan.
    int64_t width = 0;
    int64_t height = 0;
    // Whether the decoder keeps every coefficient of the image until its last scan: a
    // progressive frame, or scans that each hold some of the components.
    bool buffered = false;
    // That coefficient buffer: two bytes a coefficient, 64 a block, every component at its
    // sampling, rounded up to whole units as the decoder allocates it.
    int64_t coefficientBytes = 0;
    // The coefficients the scans after the first go over (their components' blocks, 64 each).
    int64_t laterScanCoefficients = 0;
};

// Walks the JPEG stream that begins at begin and takes the bytes before end (or the file's end):
// from marker to marker, over each segment by its length and through each scan's data to the
// marker that ends it. The walk stops at the end of the image, at the end of the bytes, at bytes
// that are no marker where one must be, or once it has counted more than limit scans. Segments
// inside others (a thumbnail in an application segment, say) are not counted. It reads each byte
// of the stream once at most. Nothing is found in bytes that do not begin with a start of image.
JpegScans WalkJpegScans(BufferedFile& file, int64_t begin, int64_t end, int limit);

// The number of scans of the JPEG file, counted up to limit + 1 (WalkJpegScans over the file).
int CountJpegScans(BufferedFile& file, int limit);

// What decoding the stream costs beside its image: nothing for a single scan; for a buffered one,
// its coefficient buffer held at the peak and the passes of its later scans as work.
WalkVerdict JpegDecodeCost(const JpegScans& scans);

// The verdict on a JPEG file: more than kMaxJpegScans scans are refused (each is a pass over the
// image, whatever few bytes it takes), else its decode costs what JpegDecodeCost counts.
WalkVerdict JpegVerdict(BufferedFile& file);

} // namespace quorvane
