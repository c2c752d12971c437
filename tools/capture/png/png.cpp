/*
 * Encodes images as PNG bytes in memory and writes byte vectors to disk. CompressedScanlines
 * unpacks each row to RGB, tries five filters on it, keeps the cheapest result and deflates all
 * rows as one zlib stream; EncodePng then puts the signature and chunks around that stream. The
 * helpers in detail append to the caller's vector, so a file is built strictly front to back, and
 * the APNG encoder shares them. Bad images, oversized data and zlib or file errors all surface as
 * exceptions.
 */
#include "bm/png.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace bm::png {

namespace detail {

const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// PNG integers are big-endian: 0x01020304 is appended as 01 02 03 04. Each cast keeps just the low
// eight bits.
void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Writes length, type, data and CRC. The length counts the data alone, while the CRC covers type
// and data. Empty data is valid and gives a 12-byte chunk, as for IEND.
void AppendChunk(std::vector<std::uint8_t>& out, const char type[4],
                 const std::vector<std::uint8_t>& data) {
    if (data.size() > 0x7fffffffu) throw std::length_error("PNG chunk too large");
    AppendU32(out, static_cast<std::uint32_t>(data.size()));
    // Kept as an index, not a pointer, because the inserts below may reallocate the vector.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    AppendU32(out, static_cast<std::uint32_t>(crc));
}

// The result is 13 bytes: two 4-byte sizes and five single-byte fields, in the order PNG fixes.
std::vector<std::uint8_t> HeaderChunk(int width, int height) {
    std::vector<std::uint8_t> ihdr;
    AppendU32(ihdr, static_cast<std::uint32_t>(width));
    AppendU32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.push_back(8); // bit depth
    ihdr.push_back(2); // colour type: RGB
    ihdr.push_back(0); // compression: deflate
    ihdr.push_back(0); // filter method 0
    ihdr.push_back(0); // no interlace
    return ihdr;
}

namespace {

constexpr std::size_t kBytesPerPixel = 3;

// Picks the neighbour (a left, b above, c above left) closest to a + b - c. For 100, 50, 60 the
// estimate is 90, the distances are 10, 40 and 30, and 100 wins. Ties must go to a, then b, then
// c, since decoders repeat the same choice.
std::uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    if (pb <= pc) return static_cast<std::uint8_t>(b);
    return static_cast<std::uint8_t>(c);
}

// Applies filter `type` to `row` (previous row `prior`, all zero for the first row).
void FilterRow(int type, const std::uint8_t* row, const std::uint8_t* prior, std::size_t n,
               std::uint8_t* out) {
    for (std::size_t i = 0; i < n; ++i) {
        // The left neighbour is the same channel one pixel back, and counts as 0 for the first
        // pixel. Both input rows are unfiltered bytes.
        const int a = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
        const int b = prior[i];
        const int c = i >= kBytesPerPixel ? prior[i - kBytesPerPixel] : 0;
        int predicted = 0;
        switch (type) {
        case 0:
            predicted = 0;
            break;
        case 1:
            predicted = a;
            break;
        case 2:
            predicted = b;
            break;
        case 3:
            // The sum is an int, so 200 + 100 gives 150 and does not wrap at 256 first.
            predicted = (a + b) / 2;
            break;
        default:
            predicted = Paeth(a, b, c);
            break;
        }
        // The difference wraps modulo 256: 5 - 10 is stored as 251, and a decoder gets 5 back by
        // adding 10 with the same wrap.
        out[i] = static_cast<std::uint8_t>(row[i] - predicted);
    }
}

// The usual heuristic: the filter whose output, read as signed bytes, has the smallest
// sum of magnitudes. Ties go to the lower filter type, which keeps the choice stable.
std::uint64_t Cost(const std::uint8_t* data, std::size_t n) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int v = data[i];
        // A byte of 251 stands for -5 and costs 5; 128 costs the full 128.
        sum += static_cast<std::uint64_t>(v < 128 ? v : 256 - v);
    }
    return sum;
}

// The input size must fit zlib's uInt; CompressedScanlines checks that before calling.
std::vector<std::uint8_t> DeflateAll(const std::vector<std::uint8_t>& raw) {
    z_stream zs{};
    // Window bits of 15 select the zlib wrapper that PNG requires; a negative value would give raw
    // deflate.
    if (deflateInit2(&zs, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // Releases the zlib state on return and on the throws below.
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, deflateEnd);
    // deflateBound needs the initialised stream. A buffer of that size lets one Z_FINISH call do
    // all the work, so any result other than Z_STREAM_END is an error.
    std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(raw.size())));
    zs.next_in = const_cast<Bytef*>(raw.data());
    zs.avail_in = static_cast<uInt>(raw.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate failed");
    out.resize(zs.total_out);
    return out;
}

} // namespace

std::vector<std::uint8_t> CompressedScanlines(const Image& image) {
    if (image.width <= 0 || image.height <= 0)
        throw std::invalid_argument("PNG image must not be empty");
    if (image.pixels.size() !=
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        throw std::invalid_argument("PNG image pixel count does not match its size");
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * kBytesPerPixel;
    // Each row carries one extra byte for its filter type: a 2 x 2 image takes (6 + 1) * 2 = 14
    // bytes.
    const std::size_t total = (rowBytes + 1) * static_cast<std::size_t>(image.height);
    if (total > std::numeric_limits<uInt>::max()) throw std::length_error("PNG image too large");

    std::vector<std::uint8_t> raw;
    raw.reserve(total);
    std::vector<std::uint8_t> row(rowBytes), prior(rowBytes, 0), best(rowBytes), trial(rowBytes);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.At(x, y);
            std::uint8_t* px = &row[static_cast<std::size_t>(x) * kBytesPerPixel];
            px[0] = static_cast<std::uint8_t>(p >> 16);
            px[1] = static_cast<std::uint8_t>(p >> 8);
            px[2] = static_cast<std::uint8_t>(p);
        }
        int bestType = 0;
        std::uint64_t bestCost = std::numeric_limits<std::uint64_t>::max();
        for (int type = 0; type <= 4; ++type) {
            FilterRow(type, row.data(), prior.data(), rowBytes, trial.data());
            const std::uint64_t c = Cost(trial.data(), rowBytes);
            if (c < bestCost) {
                bestCost = c;
                bestType = type;
                // Swapping avoids a copy. The old best lands in trial, where the next FilterRow
                // call overwrites it.
                best.swap(trial);
            }
        }
        raw.push_back(static_cast<std::uint8_t>(bestType));
        raw.insert(raw.end(), best.begin(), best.end());
        // Filters predict from the unfiltered row above, so row, not best, becomes prior. The
        // stale bytes now in row are all replaced in the next pass.
        prior.swap(row);
    }
    return DeflateAll(raw);
}

} // namespace detail

std::vector<std::uint8_t> EncodePng(const Image& image) {
    const std::vector<std::uint8_t> zdata = detail::CompressedScanlines(image);
    std::vector<std::uint8_t> out(std::begin(detail::kSignature), std::end(detail::kSignature));
    detail::AppendChunk(out, "IHDR", detail::HeaderChunk(image.width, image.height));
    detail::AppendChunk(out, "IDAT", zdata);
    detail::AppendChunk(out, "IEND", {});
    return out;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Saved at once, because fclose may change errno before the message is built.
    const int writeErrno = errno;
    if (written != bytes.size()) {
        std::fclose(f);
        throw std::runtime_error("cannot write " + path.string() + ": " +
                                 std::strerror(writeErrno));
    }
    // Buffered bytes may reach the disk only here, so a full disk can first show up as a failed
    // close.
    if (std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
}

} // namespace bm::png
