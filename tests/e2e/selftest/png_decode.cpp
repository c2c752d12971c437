// A small PNG / APNG reader written independently of the encoder, for checking its output.
#include "support.h"

#include <QByteArray>
#include <QImage>

#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

namespace selftest {

namespace {

// Any broken rule surfaces as a std::runtime_error carrying this message, so decoding stops at the
// first one and no partly filled result reaches a test.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

// Picks whichever of left, above and upper-left lies nearest to a + b - c. Plain ints let that sum
// go below 0 or above 255 without wrapping. With a=10, b=20, c=25 the estimate is 5, the distances
// are 5, 15 and 20, and a wins. Ties must be settled in the order a, b, c, as the PNG standard
// lays down, or the rows come out wrong.
std::uint8_t PaethPredictor(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// The caller works out the size from the image dimensions, and the stream must match it exactly.
// Too much data does not fit the buffer and makes uncompress fail; too little still returns Z_OK
// and is caught by the size comparison.
std::vector<std::uint8_t> InflateAll(const std::vector<std::uint8_t>& z, std::size_t expected) {
    std::vector<std::uint8_t> out(expected);
    // In and out parameter: the room in the buffer before the call, the bytes written after it.
    uLongf size = static_cast<uLongf>(out.size());
    const int r = uncompress(out.data(), &size, z.data(), static_cast<uLong>(z.size()));
    if (r != Z_OK)
        Fail("image data does not inflate to the expected size (zlib " + std::to_string(r) + ")");
    if (size != expected)
        Fail("image data inflates to " + std::to_string(size) + " bytes, not " +
             std::to_string(expected));
    return out;
}

} // namespace

// Each byte is widened to 32 unsigned bits before the shift, since a byte promoted to int and
// shifted by 24 could reach the sign bit. The caller must have checked that four bytes are there.
std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

// Here promotion to int is enough, as the result is at most 0xffff. The bytes 0x03, 0xe8 give
// 1000.
std::uint16_t Be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// Splits the file into chunks without judging their types or order. A wrong CRC is only recorded
// in crcOk, so tests can inspect single chunks; DecodePng is what turns it into a failure.
std::vector<Chunk> ParseChunks(const std::vector<std::uint8_t>& file) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin()))
        Fail("no PNG signature");
    std::vector<Chunk> chunks;
    std::size_t at = 8;
    while (at < file.size()) {
        // 12 bytes is the smallest chunk: length, type and CRC of 4 bytes each, with no data.
        // Passing this check also keeps the subtraction in the next one from wrapping below zero.
        if (file.size() - at < 12) Fail("truncated chunk header at byte " + std::to_string(at));
        const std::uint32_t length = Be32(&file[at]);
        if (length > file.size() - at - 12)
            Fail("chunk at byte " + std::to_string(at) + " runs past the end of the file");
        Chunk c;
        c.type.assign(reinterpret_cast<const char*>(&file[at + 4]), 4);
        c.data.assign(file.begin() + static_cast<long>(at + 8),
                      file.begin() + static_cast<long>(at + 8 + length));
        const std::uint32_t stored = Be32(&file[at + 8 + length]);
        // The CRC covers the type and the data but not the length field, hence the start at byte 4
        // and the 4 extra bytes.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &file[at + 4], length + 4);
        c.crcOk = stored == static_cast<std::uint32_t>(crc);
        chunks.push_back(std::move(c));
        at += 12 + length;
    }
    return chunks;
}

// Undoes the row filters of 8-bit RGB data. Each row is stored as one filter byte and then width *
// 3 bytes, so a 2x2 image inflates to (6 + 1) * 2 = 14 bytes. It serves the default image and the
// smaller animation frames alike, with the size of whichever is being read.
bm::png::Image DecodeScanlines(const std::vector<std::uint8_t>& zdata, int width, int height) {
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    const std::vector<std::uint8_t> raw =
        InflateAll(zdata, (stride + 1) * static_cast<std::size_t>(height));
    bm::png::Image image(width, height);
    // The row above the first one counts as all zeros, which is what prior starts with.
    std::vector<std::uint8_t> prior(stride, 0), row(stride);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* line = &raw[static_cast<std::size_t>(y) * (stride + 1)];
        const int filter = line[0];
        for (std::size_t i = 0; i < stride; ++i) {
            // The neighbours lie one pixel back, which is 3 bytes, and come from bytes already
            // restored. That is why the row has to be worked through from left to right.
            const int a = i >= 3 ? row[i - 3] : 0;
            const int b = prior[i];
            const int c = i >= 3 ? prior[i - 3] : 0;
            int add = 0;
            switch (filter) {
            case 0:
                add = 0;
                break;
            case 1:
                add = a;
                break;
            case 2:
                add = b;
                break;
            case 3:
                // The sum is taken in int, so 200 and 100 average to 150 instead of wrapping
                // first.
                add = (a + b) / 2;
                break;
            case 4:
                add = PaethPredictor(a, b, c);
                break;
            default:
                Fail("row " + std::to_string(y) + " has filter type " + std::to_string(filter));
            }
            // The cast keeps the sum modulo 256, as the filters require: 250 + 10 becomes 4.
            row[i] = static_cast<std::uint8_t>(line[1 + i] + add);
        }
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* px = &row[static_cast<std::size_t>(x) * 3];
            image.At(x, y) = std::uint32_t{px[0]} << 16 | std::uint32_t{px[1]} << 8 | px[2];
        }
        // The finished row becomes the one above for the next pass. The stale bytes left in row do
        // no harm, because row[i - 3] is rewritten before it is read.
        prior.swap(row);
    }
    return image;
}

DecodedPng DecodePng(const std::vector<std::uint8_t>& file) {
    const std::vector<Chunk> chunks = ParseChunks(file);
    if (chunks.empty() || chunks.front().type != "IHDR") Fail("the first chunk is not IHDR");
    if (chunks.back().type != "IEND") Fail("the last chunk is not IEND");
    for (std::size_t i = 0; i < chunks.size(); ++i)
        if (!chunks[i].crcOk)
            Fail("chunk " + std::to_string(i) + " (" + chunks[i].type + ") has a wrong CRC");
    const Chunk& ihdr = chunks.front();
    if (ihdr.data.size() != 13) Fail("IHDR is not 13 bytes");
    DecodedPng png;
    // A stored size above 0x7fffffff turns negative in the cast and is refused below together with
    // zero.
    png.width = static_cast<int>(Be32(&ihdr.data[0]));
    png.height = static_cast<int>(Be32(&ihdr.data[4]));
    if (png.width <= 0 || png.height <= 0) Fail("empty image");
    // Bit depth, colour type, compression, filter method and interlacing, in that order.
    // DecodeScanlines can read this one combination.
    if (ihdr.data[8] != 8 || ihdr.data[9] != 2 || ihdr.data[10] != 0 || ihdr.data[11] != 0 ||
        ihdr.data[12] != 0)
        Fail("not an 8-bit RGB, non-interlaced PNG");

    std::vector<std::uint8_t> idat;
    bool idatSeen = false, idatDone = false;
    // fcTL and fdAT chunks draw on this one counter, so their numbers must rise by one in file
    // order across both types.
    std::uint32_t expectedSequence = 0;
    // Carried over from frame to frame: each frame overwrites its own region and leaves the rest
    // as it was.
    bm::png::Image canvas(png.width, png.height);
    std::optional<ApngFrame> pending; // frame control waiting for its data
    std::vector<std::uint8_t> frameData;

    // Composes the frame held in pending, if there is one, and stores it. It runs when the next
    // fcTL arrives, after the last IDAT for the default image, and once after the loop; with
    // nothing pending it returns at once.
    const auto finishFrame = [&] {
        if (!pending) return;
        ApngFrame f = *pending;
        const bm::png::Image part =
            f.isDefaultImage ? png.image
                             : DecodeScanlines(frameData, f.region.width, f.region.height);
        // The copy below replaces pixels and clears nothing afterwards, which is the meaning of
        // dispose op 0 and blend op 0. Other values would need different compositing.
        if (f.disposeOp != 0 || f.blendOp != 0)
            Fail("frame " + std::to_string(png.frames.size()) + " uses dispose op " +
                 std::to_string(f.disposeOp) + " / blend op " + std::to_string(f.blendOp));
        for (int y = 0; y < f.region.height; ++y)
            for (int x = 0; x < f.region.width; ++x)
                canvas.At(f.region.x + x, f.region.y + y) = part.At(x, y);
        // Keeps the whole picture as a viewer would show it at this point, not just the changed
        // region.
        f.canvas = canvas;
        png.frames.push_back(std::move(f));
        pending.reset();
        frameData.clear();
    };

    for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
        const Chunk& c = chunks[i];
        if (c.type == "IHDR" || c.type == "IEND") Fail("a second " + c.type);
        // Any other chunk after the first IDAT ends the run, so a later IDAT is refused.
        if (idatSeen && c.type != "IDAT") idatDone = true;
        if (c.type == "acTL") {
            if (idatSeen) Fail("acTL after IDAT");
            if (png.animated) Fail("a second acTL");
            if (c.data.size() != 8) Fail("acTL is not 8 bytes");
            png.animated = true;
            png.numFrames = Be32(&c.data[0]);
            png.numPlays = Be32(&c.data[4]);
        } else if (c.type == "fcTL") {
            if (!png.animated) Fail("fcTL without acTL");
            if (c.data.size() != 26) Fail("fcTL is not 26 bytes");
            const std::uint32_t sequence = Be32(&c.data[0]);
            if (sequence != expectedSequence)
                Fail("fcTL has sequence number " + std::to_string(sequence) + ", expected " +
                     std::to_string(expectedSequence));
            ++expectedSequence;
            // The data of the previous frame ends where a new fcTL starts, so that frame has to be
            // composed before pending is overwritten.
            finishFrame();
            ApngFrame f;
            // The chunk stores width and height before the x and y offsets, while the region takes
            // x and y first.
            f.region = {static_cast<int>(Be32(&c.data[12])), static_cast<int>(Be32(&c.data[16])),
                        static_cast<int>(Be32(&c.data[4])), static_cast<int>(Be32(&c.data[8]))};
            f.delayNum = Be16(&c.data[20]);
            f.delayDen = Be16(&c.data[22]);
            f.disposeOp = c.data[24];
            f.blendOp = c.data[25];
            if (f.region.width <= 0 || f.region.height <= 0 || f.region.x < 0 || f.region.y < 0 ||
                f.region.x + f.region.width > png.width ||
                f.region.y + f.region.height > png.height)
                Fail("fcTL region lies outside the canvas");
            f.isDefaultImage = !idatSeen;
            if (f.isDefaultImage && !(f.region == bm::png::Rect{0, 0, png.width, png.height}))
                Fail("the default image's frame does not cover the canvas");
            pending = f;
        } else if (c.type == "IDAT") {
            if (idatDone) Fail("IDAT chunks are not consecutive");
            idatSeen = true;
            idat.insert(idat.end(), c.data.begin(), c.data.end());
        } else if (c.type == "fdAT") {
            if (!idatSeen) Fail("fdAT before IDAT");
            if (!pending || pending->isDefaultImage) Fail("fdAT without its own fcTL");
            if (c.data.size() < 4) Fail("fdAT too short");
            const std::uint32_t sequence = Be32(&c.data[0]);
            if (sequence != expectedSequence)
                Fail("fdAT has sequence number " + std::to_string(sequence) + ", expected " +
                     std::to_string(expectedSequence));
            ++expectedSequence;
            // The first four bytes are the sequence number; the rest continues the frame's
            // compressed stream.
            frameData.insert(frameData.end(), c.data.begin() + 4, c.data.end());
        } else if (c.type[0] >= 'A' && c.type[0] <= 'Z') {
            // An upper-case first letter marks a chunk that a decoder must understand. Unknown
            // ones in lower case, such as tEXt, are passed over.
            Fail("unexpected critical chunk " + c.type);
        }
        // The default image is frame 0 when its fcTL came before IDAT.
        if (c.type == "IDAT" && (i + 1 >= chunks.size() || chunks[i + 1].type != "IDAT")) {
            // This has to come before finishFrame, which takes the pixels of frame 0 from
            // png.image.
            png.image = DecodeScanlines(idat, png.width, png.height);
            if (pending && pending->isDefaultImage) finishFrame();
        }
    }
    // No further fcTL follows the last frame to trigger this.
    finishFrame();
    if (!idatSeen) Fail("no IDAT");
    if (png.animated && png.frames.size() != png.numFrames)
        Fail("acTL announces " + std::to_string(png.numFrames) + " frames, the file has " +
             std::to_string(png.frames.size()));
    return png;
}

bm::png::Image DecodeWithQt(const std::vector<std::uint8_t>& file) {
    QImage image;
    if (!image.loadFromData(QByteArray(reinterpret_cast<const char*>(file.data()),
                                       static_cast<qsizetype>(file.size())),
                            "PNG"))
        Fail("Qt cannot read the PNG");
    // Gives 32 bits per pixel whatever format Qt loaded, so that a row can be read as QRgb values.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    bm::png::Image out(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // The mask drops the top byte, which Format_RGB32 fills with 0xff; 0xff336699 then equals
        // the encoder's 0x336699.
        for (int x = 0; x < rgb.width(); ++x)
            out.At(x, y) = line[x] & 0xffffff;
    }
    return out;
}

} // namespace selftest
