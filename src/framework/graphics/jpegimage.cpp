#include "framework/graphics/jpegimage.h"

#include "framework/core/exceptions.h"
#include "framework/core/text.h"

#include <csetjmp>
#include <cstdio>
// libjpeg's header needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace fw {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int code;
};

extern "C" void OnJpegError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    err->code = cinfo->err->msg_code;
    std::longjmp(err->jump, 1);
}

// libjpeg warns where data is damaged and carries on, making up what it could not
// read (grey rows after an early end, say): for us a damaged picture is an error.
extern "C" void OnJpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0) OnJpegError(cinfo);
}
extern "C" void OnJpegOutput(j_common_ptr) {}

// Reads from memory. Running out of data is an error: a picture cut short is a
// damaged picture, not one to show with its lower part made up.
extern "C" void InitSource(j_decompress_ptr) {}
extern "C" boolean FillInput(j_decompress_ptr cinfo) {
    ERREXIT(cinfo, JERR_INPUT_EOF);
    return FALSE;
}
extern "C" void SkipInput(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    if (static_cast<std::size_t>(count) > cinfo->src->bytes_in_buffer)
        ERREXIT(cinfo, JERR_INPUT_EOF);
    cinfo->src->next_input_byte += count;
    cinfo->src->bytes_in_buffer -= static_cast<std::size_t>(count);
}
extern "C" void TermSource(j_decompress_ptr) {}

// All of the libjpeg work, in one frame with nothing in it that a longjmp could
// skip the destruction of. Returns 0 or libjpeg's message number.
int Decode(const std::uint8_t* data, std::size_t size, JDIMENSION* width, JDIMENSION* height,
           Surface* out) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_source_mgr src;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnJpegError;
    err.pub.emit_message = OnJpegMessage;
    err.pub.output_message = OnJpegOutput;
    err.code = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return err.code != 0 ? err.code : JERR_UNKNOWN_MARKER;
    }
    jpeg_create_decompress(&cinfo);
    src.init_source = InitSource;
    src.fill_input_buffer = FillInput;
    src.skip_input_data = SkipInput;
    src.resync_to_restart = jpeg_resync_to_restart;
    src.term_source = TermSource;
    src.next_input_byte = data;
    src.bytes_in_buffer = size;
    cinfo.src = &src;
    jpeg_read_header(&cinfo, TRUE);
    *width = cinfo.image_width;
    *height = cinfo.image_height;
    if (out) {
        cinfo.out_color_space = JCS_EXT_BGRX; // straight into 32-bit rows
        jpeg_start_decompress(&cinfo);
        if (out->Width() != static_cast<std::int32_t>(cinfo.output_width) ||
            out->Height() != static_cast<std::int32_t>(cinfo.output_height))
            ERREXIT(&cinfo, JERR_IMAGE_TOO_BIG);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = reinterpret_cast<JSAMPROW>(
                out->Row(static_cast<std::int32_t>(cinfo.output_scanline)));
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

[[noreturn]] void Fail(int code) {
    throw EJPEG(FormatMessage("JPEG error #%s", IntToStr(code)));
}

} // namespace

void ReadJpeg(std::span<const std::uint8_t> data, std::int32_t& width, std::int32_t& height,
              Surface* out) {
    JDIMENSION w = 0, h = 0;
    if (const int code = Decode(data.data(), data.size(), &w, &h, nullptr)) Fail(code);
    // No picture of ours comes near these; a header that claims more asks for
    // gigabytes before the first row is read.
    constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 26;
    if (w > 32768 || h > 32768 || std::uint64_t{w} * h > kMostPixels) Fail(JERR_IMAGE_TOO_BIG);
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    if (!out) return;
    // The surface is made before decoding so that no allocation happens where
    // libjpeg may jump out.
    *out = Surface(width, height);
    if (const int code = Decode(data.data(), data.size(), &w, &h, out)) {
        *out = Surface();
        Fail(code);
    }
    // libjpeg fills the fourth byte; our pixels keep it zero.
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint32_t* row = out->Row(y);
        for (std::int32_t x = 0; x < width; ++x)
            row[x] &= 0x00FFFFFF;
    }
}

const Surface& JpegImage::Pixels() const {
    if (!decoded_) {
        std::int32_t w = 0, h = 0;
        ReadJpeg(data_, w, h, &pixels_);
        decoded_ = true;
    }
    return pixels_;
}

void JpegImage::LoadFromBytes(std::span<const std::uint8_t> data) {
    std::int32_t w = 0, h = 0;
    ReadJpeg(data, w, h, nullptr);
    data_.assign(data.begin(), data.end());
    width_ = w;
    height_ = h;
    pixels_ = Surface();
    decoded_ = false;
}

} // namespace fw
