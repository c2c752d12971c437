// libjpeg as the Windows build has it: cross-built by tools/setup and linked statically,
// used the way the framework's decoder uses it. It decodes straight into 32-bit rows
// (JCS_EXT_BGRX, libjpeg-turbo's own), and leaves an error by a longjmp out of libjpeg's
// frames, which on Windows unwinds the stack. The unit tests check the decoder on top of
// it; these check what it stands on, one step at a time.
#include "app/resources.h"
#include "framework/files/resources.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
// libjpeg's header needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace {

std::vector<std::uint8_t> Artwork(const char* name) {
    const auto data = fw::Resources(EmbeddedResources()).Find(name);
    return {data.begin(), data.end()};
}

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes; // rows of `space`'s pixels
    int error = 0;                   // libjpeg's message number, if it stopped
};

struct ErrorExit {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Warnings stop the decoding too: data that runs out is a damaged picture.
extern "C" void Leave(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorExit*>(cinfo->err)->jump, 1);
}
extern "C" void LeaveOnWarning(j_common_ptr cinfo, int level) {
    if (level < 0) Leave(cinfo);
}

// All of the libjpeg work in one frame that holds nothing a longjmp could skip the
// destruction of; `out` is sized before decoding starts.
void Decode(const std::vector<std::uint8_t>& data, J_COLOR_SPACE space, int pixelSize,
            Decoded& out) {
    jpeg_decompress_struct cinfo;
    ErrorExit err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = Leave;
    err.pub.emit_message = LeaveOnWarning;
    if (setjmp(err.jump)) {
        out.error = err.pub.msg_code;
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = space;
    out.width = static_cast<int>(cinfo.image_width);
    out.height = static_cast<int>(cinfo.image_height);
    out.bytes.resize(static_cast<std::size_t>(out.width) * out.height * pixelSize);
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.bytes.data() +
                       static_cast<std::size_t>(cinfo.output_scanline) * out.width * pixelSize;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

Decoded DecodeAs(const std::vector<std::uint8_t>& data, J_COLOR_SPACE space, int pixelSize) {
    Decoded out;
    Decode(data, space, pixelSize, out);
    return out;
}

class ArtworkJpeg : public testing::TestWithParam<const char*> {};

// The framework reads each 32-bit row pixel as 0x..RRGGBB.
TEST_P(ArtworkJpeg, BgrxRowsHoldTheRgbPixels) {
    const auto data = Artwork(GetParam());
    const Decoded rgb = DecodeAs(data, JCS_RGB, 3);
    const Decoded bgrx = DecodeAs(data, JCS_EXT_BGRX, 4);
    ASSERT_EQ(rgb.error, 0);
    ASSERT_EQ(bgrx.error, 0);
    ASSERT_GT(rgb.width, 0);
    ASSERT_EQ(bgrx.width, rgb.width);
    ASSERT_EQ(bgrx.height, rgb.height);
    const std::size_t count = static_cast<std::size_t>(rgb.width) * rgb.height;
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, &bgrx.bytes[4 * i], 4);
        const std::uint32_t want = std::uint32_t{rgb.bytes[3 * i]} << 16 |
                                   std::uint32_t{rgb.bytes[3 * i + 1]} << 8 | rgb.bytes[3 * i + 2];
        if ((pixel & 0xFFFFFF) != want && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << i << std::hex << ": " << pixel << " for " << want;
    }
    EXPECT_EQ(wrong, 0u);
}

TEST_P(ArtworkJpeg, CutShortLeavesThroughTheErrorExitAndDecodesAgain) {
    const auto whole = Artwork(GetParam());
    const std::vector<std::uint8_t> half(whole.begin(), whole.begin() + whole.size() / 2);
    EXPECT_EQ(DecodeAs(half, JCS_RGB, 3).error, JWRN_JPEG_EOF);
    EXPECT_EQ(DecodeAs(whole, JCS_RGB, 3).error, 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ArtworkJpeg,
                         testing::Values("PHOTO", "PHOTO_SMALL", "LOGO_SMALL"),
                         [](const auto& info) { return std::string(info.param); });

TEST(Jpeg, NotAJpegLeavesWithItsMessageNumber) {
    const std::vector<std::uint8_t> bitmap = {'B', 'M', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DecodeAs(bitmap, JCS_RGB, 3).error, JERR_NO_SOI);
}

} // namespace
