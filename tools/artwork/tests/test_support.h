// Helpers shared by the artwork tests: reading JPEG files back and walking their markers.
#pragma once

#include "formats.h"
#include "image.h"

#include <cstdint>
#include <vector>

namespace artwork::test {

struct Segment {
    std::uint8_t marker = 0;           // the byte after 0xFF
    std::size_t offset = 0;            // offset of the 0xFF
    std::vector<std::uint8_t> payload; // without the length field
};

// Markers from SOI up to and including SOS, then EOI if the file ends with it.
std::vector<Segment> JpegSegments(const Bytes& file);

// Decodes with libjpeg into RGB.
RgbImage DecodeJpeg(const Bytes& file);

// The example quantisation tables of the JPEG standard (Annex K), natural order.
extern const int kStdLuminance[64];
extern const int kStdChrominance[64];
// Zigzag order: kZigzag[i] is the natural index of the i-th coefficient in a DQT segment.
extern const int kZigzag[64];

// The table libjpeg's jpeg_set_quality(q, TRUE) makes from a standard table, natural order.
std::vector<int> ScaledTable(const int* base, int quality);

} // namespace artwork::test
