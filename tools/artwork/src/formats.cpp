/*
 * Serialises images into byte vectors and moves such vectors to and from disk. The DIB and icon
 * writers share the little-endian helpers, the header writer and the bottom-up row writer, so the
 * sizes they announce must match what those helpers append. JPEG goes through libjpeg, whose fatal
 * errors are carried out by a long jump and turned into an exception once the C frames are left;
 * PNG goes through Qt. Failures to encode, open or write are reported as exceptions.
 */
#include "formats.h"

#include <QBuffer>
#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace artwork {

namespace {

// Appends the low 16 bits, low byte first, whatever the byte order of the host; higher bits are
// dropped.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Rounds a row of one-byte pixels up to a multiple of four: width 5 gives 8, width 32 stays 32.
std::uint32_t RowStride8(int width) {
    return (static_cast<std::uint32_t>(width) + 3U) & ~3U;
}

// BITMAPINFOHEADER for an uncompressed 8-bit image, followed by the colour table.
void PutInfoHeader(Bytes& b, int width, int height, std::uint32_t imageSize, const Palette& pal) {
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(width));
    // A positive height declares the rows as bottom-up, which is the order PutRowsBottomUp writes;
    // the two must change together.
    Put32(b, static_cast<std::uint32_t>(height));
    Put16(b, 1); // planes
    Put16(b, 8); // bits per pixel
    Put32(b, 0); // BI_RGB
    Put32(b, imageSize);
    Put32(b, 0); // horizontal resolution
    Put32(b, 0); // vertical resolution
    Put32(b, 0); // colours used: all 256
    Put32(b, 0); // colours important: all
    for (const Rgb& c : pal) {
        // Colour table entries are stored blue, green, red and a zero byte, not in RGB order.
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        b.push_back(0);
    }
}

void PutRowsBottomUp(Bytes& b, const IndexedImage& img) {
    const std::uint32_t stride = RowStride8(img.width);
    for (int y = img.height - 1; y >= 0; --y) {
        const std::uint8_t* row = &img.px[static_cast<std::size_t>(y) * img.width];
        b.insert(b.end(), row, row + img.width);
        for (std::uint32_t pad = static_cast<std::uint32_t>(img.width); pad < stride; ++pad) {
            b.push_back(0);
        }
    }
}

} // namespace

Bytes EncodeDib8(const IndexedImage& img, const Palette& pal) {
    const std::uint32_t imageSize = RowStride8(img.width) * static_cast<std::uint32_t>(img.height);
    Bytes b;
    // 40 bytes of header and 256 colours of four bytes each come before the pixels.
    b.reserve(40 + 1024 + imageSize);
    PutInfoHeader(b, img.width, img.height, imageSize, pal);
    PutRowsBottomUp(b, img);
    return b;
}

Bytes EncodeIco8(const IndexedImage& img, const Palette& pal) {
    if (img.width > 256 || img.height > 256) throw std::invalid_argument("icon too large");
    const std::uint32_t colourBytes =
        RowStride8(img.width) * static_cast<std::uint32_t>(img.height);
    // The AND mask is one bit per pixel, rows padded to four bytes.
    const std::uint32_t maskStride = ((static_cast<std::uint32_t>(img.width) + 31U) / 32U) * 4U;
    // For a 32 x 32 icon the mask takes 4 * 32 = 128 bytes and the colours 1024, so the resource
    // is 40 + 1024 + 1024 + 128 = 2216 bytes.
    const std::uint32_t maskBytes = maskStride * static_cast<std::uint32_t>(img.height);
    const std::uint32_t resourceBytes = 40 + 1024 + colourBytes + maskBytes;

    Bytes b;
    // ICONDIR
    Put16(b, 0); // reserved
    Put16(b, 1); // type: icon
    Put16(b, 1); // one image
    // ICONDIRENTRY
    b.push_back(static_cast<std::uint8_t>(img.width & 0xFF)); // 256 is written as 0
    b.push_back(static_cast<std::uint8_t>(img.height & 0xFF));
    b.push_back(0); // colour count 0: 256 colours
    b.push_back(0); // reserved
    Put16(b, 1);    // planes
    Put16(b, 8);    // bits per pixel
    Put32(b, resourceBytes);
    // The image follows directly after the 6-byte directory and its single 16-byte entry, so a
    // second entry would move this offset.
    Put32(b, 6 + 16); // offset of the image
    // The image: its header counts the colour image and the mask, hence twice the height.
    Bytes image;
    // Only the header sees the doubled height; the rows below are written from the real image,
    // followed by the mask.
    PutInfoHeader(image, img.width, img.height * 2, colourBytes + maskBytes, pal);
    PutRowsBottomUp(image, img);
    image.insert(image.end(), maskBytes, 0);
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

namespace {

// libjpeg reports fatal errors through error_exit, which must not return; jump back out.
struct JpegErrorManager {
    // Must stay the first member: libjpeg knows only a pointer to this part, and JpegErrorExit
    // casts it back to the whole struct.
    jpeg_error_mgr pub;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

// Formats the message before jumping, while the compressor's state is still there to be read;
// EncodeJpeg later puts the text in its exception.
void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->escape, 1);
}

// Kept free of objects with destructors because of the longjmp; returns false on error.
bool CompressJpeg(const RgbImage& img, int quality, JpegErrorManager& jerr, unsigned char** out,
                  unsigned long* outSize) {
    jpeg_compress_struct cinfo;
    // Zeroing leaves the memory manager pointer null, so the destroy call in the error branch has
    // nothing to release if creation itself fails early.
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = JpegErrorExit;
    // The jump target has to be set before the first library call that can fail. It returns 0 now
    // and 1 when JpegErrorExit jumps here.
    if (setjmp(jerr.escape)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // As *out is null on entry, the library allocates the buffer with malloc and hands its
    // ownership to the caller.
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = static_cast<JDIMENSION>(img.width);
    cinfo.image_height = static_cast<JDIMENSION>(img.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and overwrites the other parameters, so the settings
    // below have to come after it.
    jpeg_set_defaults(&cinfo); // YCbCr with 2x2/1x1/1x1 sampling, standard Huffman tables
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.optimize_coding = FALSE;
    cinfo.restart_interval = 0;
    cinfo.restart_in_rows = 0;
    cinfo.write_JFIF_header = TRUE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 1;
    cinfo.density_unit = 1; // dots per inch
    cinfo.X_density = 96;
    cinfo.Y_density = 96;
    cinfo.write_Adobe_marker = FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    // The library advances next_scanline as it accepts rows, which is what ends the loop. The cast
    // is there because its interface takes non-const rows.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(img.Pixel(0, static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

Bytes EncodeJpeg(const RgbImage& img, int quality) {
    JpegErrorManager jerr;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    bool ok = CompressJpeg(img, quality, jerr, &out, &outSize);
    Bytes result;
    // Copies the bytes before the C buffer is released; the throw below waits until after the
    // release, so an error does not skip it.
    if (ok) result.assign(out, out + outSize);
    std::free(out);
    if (!ok) throw std::runtime_error(std::string("libjpeg: ") + jerr.message);
    return result;
}

Bytes EncodePng(const QImage& img) {
    QByteArray data;
    // The buffer writes into data, which is declared first and therefore outlives it.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "PNG")) throw std::runtime_error("PNG encoding failed");
    return Bytes(data.begin(), data.end());
}

// Replaces an existing file. The stream is tested after opening and again after writing, so the
// two failures give different messages.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot create " + path.string());
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path.string());
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot open " + path.string());
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Bounds-checked through at(), so reading past the end throws std::out_of_range. Bytes 34 12 (hex)
// give 0x1234.
std::uint16_t Le16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(Le16(b, at)) |
           (static_cast<std::uint32_t>(Le16(b, at + 2)) << 16);
}

} // namespace artwork
