/*
 * Provides the independent side of the JPEG tests: reference quantisation tables, a splitter for
 * marker segments and a decoder built on libjpeg. ScaledTable and JpegSegments serve the
 * structural checks, while DecodeJpeg gives the pixels back. Broken files are reported by
 * exceptions, including errors raised inside libjpeg, which leave the C code through a jump and
 * become an exception only afterwards.
 */
#include "test_support.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace artwork::test {

// Stored row by row, eight values to a row, although the lines here break after thirteen.
const int kStdLuminance[64] = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                               58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                               22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                               77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                               103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};

const int kStdChrominance[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                                 24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                                 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Maps a position in the file's zigzag order to a row-by-row index: position 2 is index 8.
const int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                         12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                         35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                         58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

std::vector<int> ScaledTable(const int* base, int quality) {
    // quality must not be 0, which would divide by zero. 75 gives a scale of 50 percent, and 100
    // gives 0, which the lower clamp turns into a table of ones.
    const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    std::vector<int> out(64);
    for (int i = 0; i < 64; ++i) {
        int v = (base[i] * scale + 50) / 100;
        if (v < 1) v = 1;
        // Keeps each value within one byte: at quality 10 the scale is 500 and 99 would become
        // 495.
        if (v > 255) v = 255;
        out[static_cast<std::size_t>(i)] = v;
    }
    return out;
}

std::vector<Segment> JpegSegments(const Bytes& file) {
    std::vector<Segment> out;
    std::size_t at = 0;
    // Captures at by reference, so each call checks the bytes from the current position onwards.
    auto need = [&](std::size_t n) {
        if (at + n > file.size()) throw std::runtime_error("truncated JPEG");
    };
    need(2);
    if (file[0] != 0xFF || file[1] != 0xD8) throw std::runtime_error("no SOI");
    out.push_back({0xD8, 0, {}});
    at = 2;
    for (;;) {
        need(4);
        if (file[at] != 0xFF) throw std::runtime_error("marker expected at " + std::to_string(at));
        const std::uint8_t marker = file[at + 1];
        // Big-endian, and it counts its own two bytes but not the marker. A length of 16 thus
        // means 14 bytes of payload, with the next marker 18 bytes on.
        const std::size_t len = (static_cast<std::size_t>(file[at + 2]) << 8) | file[at + 3];
        need(2 + len);
        out.push_back({marker, at,
                       Bytes(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                             file.begin() + static_cast<std::ptrdiff_t>(at + 2 + len))});
        at += 2 + len;
        // Compressed data follows the scan header without a length, so walking by segments has to
        // end here.
        if (marker == 0xDA) break;
    }
    // The end marker is looked for only in the last two bytes; without it the list simply ends
    // with the scan header.
    if (file.size() >= 2 && file[file.size() - 2] == 0xFF && file[file.size() - 1] == 0xD9) {
        out.push_back({0xD9, file.size() - 2, {}});
    }
    return out;
}

namespace {

struct ErrorManager {
    // Must stay the first member, because ErrorExit casts the pointer to it back to the whole
    // struct.
    jpeg_error_mgr pub;
    std::jmp_buf escape;
};

void ErrorExit(j_common_ptr cinfo) {
    // libjpeg requires that this handler never return, and its default one ends the process. The
    // jump goes to the setjmp in Decode, which then returns 1.
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->escape, 1);
}

bool Decode(const Bytes& file, RgbImage& out) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    // Set after jpeg_std_error, which fills in the default handlers.
    err.pub.error_exit = ErrorExit;
    // Has to come before the first libjpeg call that can fail, or ErrorExit would jump to an unset
    // target.
    if (setjmp(err.escape)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header sets the defaults, so these choices must come after it and before
    // jpeg_start_decompress.
    cinfo.out_color_space = JCS_RGB;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.do_fancy_upsampling = FALSE; // keep chroma inside its own 16 x 16 block
    jpeg_start_decompress(&cinfo);
    out = RgbImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    while (cinfo.output_scanline < cinfo.output_height) {
        // Rows are decoded straight into the image; jpeg_read_scanlines advances output_scanline,
        // which ends the loop.
        JSAMPROW row = out.Pixel(0, static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

RgbImage DecodeJpeg(const Bytes& file) {
    RgbImage out;
    // Thrown only once Decode has returned, so no exception has to pass through libjpeg's C
    // frames.
    if (!Decode(file, out)) throw std::runtime_error("libjpeg could not decode");
    return out;
}

} // namespace artwork::test
