// The artwork as the program carries it: every format detail that other
// programs (and the Windows build) rely on, read back from the embedded bytes.

#include "app/resources.h"
#include "framework/files/resources.h"
#include "framework/graphics/bitmap.h"
#include "framework/graphics/icon.h"
#include "framework/graphics/jpegimage.h"
#include "framework/graphics/picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <map>
#include <set>

namespace {

const fw::Resources kResources(EmbeddedResources());

std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
}

// --- The logo --------------------------------------------------------------------

TEST(Logo, HeaderIsAnUncompressed8BitBottomUpBitmap) {
    const auto d = kResources.Find("TEXTY");
    ASSERT_EQ(d.size(), 74'840u);
    EXPECT_EQ(U32(d, 0), 40u);
    EXPECT_EQ(U32(d, 4), 693u);
    EXPECT_EQ(U32(d, 8), 106u);
    EXPECT_EQ(U16(d, 12), 1);
    EXPECT_EQ(U16(d, 14), 8);
    EXPECT_EQ(U32(d, 16), 0u);
    EXPECT_EQ(U32(d, 20), 73'776u);
    for (std::size_t at : {24u, 28u, 32u, 36u})
        EXPECT_EQ(U32(d, at), 0u) << at;
}

TEST(Logo, PaletteIsThe884ColourCube) {
    const auto d = kResources.Find("TEXTY");
    const std::uint8_t l8[] = {0x00, 0x24, 0x49, 0x6D, 0x92, 0xB6, 0xDB, 0xFF};
    const std::uint8_t l4[] = {0x00, 0x55, 0xAA, 0xFF};
    for (std::size_t i = 0; i < 256; ++i) {
        const std::size_t at = 40 + i * 4;
        ASSERT_EQ(d[at + 0], l4[i & 3]) << i;
        ASSERT_EQ(d[at + 1], l8[(i >> 2) & 7]) << i;
        ASSERT_EQ(d[at + 2], l8[i >> 5]) << i;
        ASSERT_EQ(d[at + 3], 0) << i;
    }
}

// Palette index of the pixel at (x, y), rows counted from the top.
std::uint8_t LogoIndex(std::span<const std::uint8_t> d, int x, int y) {
    return d[1064 + static_cast<std::size_t>(105 - y) * 696 + static_cast<std::size_t>(x)];
}

TEST(Logo, RowsArePaddedWithZerosAndFramedInWhite) {
    const auto d = kResources.Find("TEXTY");
    for (int y = 0; y < 106; ++y) {
        for (int pad = 693; pad < 696; ++pad)
            ASSERT_EQ(LogoIndex(d, pad, y), 0) << y;
        ASSERT_EQ(LogoIndex(d, 0, y), 255) << y;
        ASSERT_EQ(LogoIndex(d, 692, y), 255) << y;
    }
    for (int x = 0; x < 693; ++x) {
        ASSERT_EQ(LogoIndex(d, x, 0), 255) << x;
        ASSERT_EQ(LogoIndex(d, x, 105), 255) << x;
    }
}

TEST(Logo, LetteringAboveItsShadowOnABlackField) {
    const auto d = kResources.Find("TEXTY");
    std::set<int> rowsWithWhite, rowsWithInk, colours;
    for (int y = 1; y < 105; ++y)
        for (int x = 1; x < 692; ++x) {
            const int i = LogoIndex(d, x, y);
            if (i == 255) rowsWithWhite.insert(y);
            if (i != 0) rowsWithInk.insert(y);
        }
    for (int y = 0; y < 106; ++y)
        for (int x = 0; x < 693; ++x)
            colours.insert(LogoIndex(d, x, y));
    ASSERT_FALSE(rowsWithWhite.empty());
    EXPECT_GE(*rowsWithWhite.begin(), 8);
    EXPECT_LE(*rowsWithWhite.rbegin(), 65);
    EXPECT_GE(*rowsWithInk.begin(), 8);   // black above the lettering
    EXPECT_LE(*rowsWithInk.rbegin(), 95); // the shadow ends by row 95
    EXPECT_GE(*rowsWithInk.rbegin(), 80);
    EXPECT_LE(colours.size(), 75u);
    // The lettering's edge is red: pure reds (no green, no blue) occur in the letters' rows.
    int reds = 0;
    for (int y = 8; y <= 65; ++y)
        for (int x = 1; x < 692; ++x) {
            const int i = LogoIndex(d, x, y);
            if ((i >> 5) >= 4 && ((i >> 2) & 7) == 0 && (i & 3) == 0) ++reds;
        }
    EXPECT_GT(reds, 500);
}

// --- The JPEG pictures -----------------------------------------------------------

struct Segment {
    std::uint8_t marker;
    std::span<const std::uint8_t> body; // without the length bytes
};

// Splits a baseline JPEG into its marker segments, up to the scan.
std::vector<Segment> Segments(std::span<const std::uint8_t> j) {
    std::vector<Segment> out;
    std::size_t at = 2;
    while (at + 4 <= j.size() && j[at] == 0xFF) {
        const std::uint8_t m = j[at + 1];
        const std::size_t len = static_cast<std::size_t>(j[at + 2] << 8 | j[at + 3]);
        out.push_back({m, j.subspan(at + 4, len - 2)});
        at += 2 + len;
        if (m == 0xDA) break;
    }
    return out;
}

// The tables libjpeg makes from the standard's examples for a quality.
struct Tables {
    std::uint16_t quant[2][64]; // natural order
    JHUFF_TBL dc[2], ac[2];
};

Tables StandardTables(int quality) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    c.in_color_space = JCS_RGB;
    c.input_components = 3;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    Tables t{};
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 64; ++k)
            t.quant[i][k] = c.quant_tbl_ptrs[i]->quantval[k];
        t.dc[i] = *c.dc_huff_tbl_ptrs[i];
        t.ac[i] = *c.ac_huff_tbl_ptrs[i];
    }
    jpeg_destroy_compress(&c);
    return t;
}

constexpr int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct JpegCase {
    const char* resource;
    int width, height, quality;
};
void PrintTo(const JpegCase& c, std::ostream* os) {
    *os << c.resource;
}

class EmbeddedJpeg : public testing::TestWithParam<JpegCase> {};

TEST_P(EmbeddedJpeg, IsABaselineJfifOfTheRightKind) {
    const auto& c = GetParam();
    const auto value = kResources.Find(c.resource);
    // Stored as a layout keeps a picture: class name, byte count, then the file.
    ASSERT_GT(value.size(), 15u);
    EXPECT_EQ(value[0], 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.data() + 1), 10), "TJPEGImage");
    const std::uint32_t n = U32(value, 11);
    ASSERT_EQ(value.size(), 15u + n);
    const auto j = value.subspan(15);
    ASSERT_EQ(j[0], 0xFF);
    ASSERT_EQ(j[1], 0xD8);
    EXPECT_EQ(j[n - 2], 0xFF);
    EXPECT_EQ(j[n - 1], 0xD9);

    const Tables want = StandardTables(c.quality);
    std::map<std::uint8_t, int> count;
    int dqtTables = 0, dhtTables = 0;
    for (const Segment& s : Segments(j)) {
        ++count[s.marker];
        switch (s.marker) {
        case 0xE0: // JFIF 1.01, 96 x 96 dots per inch, no thumbnail
            ASSERT_EQ(s.body.size(), 14u);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.body.data()), 5),
                      std::string("JFIF\0", 5));
            EXPECT_EQ(s.body[5], 1);
            EXPECT_EQ(s.body[6], 1);
            EXPECT_EQ(s.body[7], 1);
            EXPECT_EQ(s.body[8] << 8 | s.body[9], 96);
            EXPECT_EQ(s.body[10] << 8 | s.body[11], 96);
            EXPECT_EQ(s.body[12], 0);
            EXPECT_EQ(s.body[13], 0);
            break;
        case 0xDB: // 8-bit tables, in zigzag order
            for (std::size_t at = 0; at < s.body.size(); at += 65, ++dqtTables) {
                const int id = s.body[at] & 15;
                ASSERT_EQ(s.body[at] >> 4, 0);
                ASSERT_LT(id, 2);
                for (int k = 0; k < 64; ++k)
                    EXPECT_EQ(s.body[at + 1 + k], want.quant[id][kZigzag[k]])
                        << "table " << id << " entry " << k;
            }
            break;
        case 0xC0: { // baseline, 8-bit, Y 2x2 / Cb 1x1 / Cr 1x1
            EXPECT_EQ(s.body[0], 8);
            EXPECT_EQ(s.body[1] << 8 | s.body[2], c.height);
            EXPECT_EQ(s.body[3] << 8 | s.body[4], c.width);
            ASSERT_EQ(s.body[5], 3);
            const std::uint8_t comps[3][3] = {{1, 0x22, 0}, {2, 0x11, 1}, {3, 0x11, 1}};
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(s.body[6 + i * 3 + k], comps[i][k]) << i << "," << k;
            break;
        }
        case 0xC4:
            for (std::size_t at = 0; at < s.body.size(); ++dhtTables) {
                const int cls = s.body[at] >> 4, id = s.body[at] & 15;
                ASSERT_LT(id, 2);
                const JHUFF_TBL& t = cls == 0 ? want.dc[id] : want.ac[id];
                int total = 0;
                for (int k = 0; k < 16; ++k) {
                    EXPECT_EQ(s.body[at + 1 + k], t.bits[k + 1]);
                    total += s.body[at + 1 + k];
                }
                for (int k = 0; k < total; ++k)
                    EXPECT_EQ(s.body[at + 17 + k], t.huffval[k]);
                at += 17 + static_cast<std::size_t>(total);
            }
            break;
        case 0xDA:
            EXPECT_EQ(s.body[0], 3);
            break; // one scan of all three components
        default:
            ADD_FAILURE() << "unexpected marker " << std::hex << int(s.marker);
        }
    }
    EXPECT_EQ(count[0xE0], 1);
    EXPECT_EQ(count[0xC0], 1);
    EXPECT_EQ(count[0xDA], 1);
    EXPECT_EQ(dqtTables, 2);
    EXPECT_EQ(dhtTables, 4);
    EXPECT_EQ(count[0xDD], 0); // no restart interval
    // After the one scan, nothing but its data and the end marker.
    std::size_t sos = 2;
    for (const Segment& s : Segments(j))
        sos = static_cast<std::size_t>(s.body.data() + s.body.size() - j.data());
    for (std::size_t at = sos; at + 1 < n - 2; ++at) {
        if (j[at] == 0xFF) {
            ASSERT_EQ(j[at + 1], 0x00) << "marker inside the scan at " << at;
        }
    }

    fw::Picture p;
    p.LoadFromData(value);
    EXPECT_EQ(p.Width(), c.width);
    EXPECT_EQ(p.Height(), c.height);
    EXPECT_EQ(p.GetGraphic()->Pixels().Width(), c.width);
}

INSTANTIATE_TEST_SUITE_P(Pictures, EmbeddedJpeg,
                         testing::Values(JpegCase{"TMAIN.Image3", 691, 173, 75},
                                         JpegCase{"TPREV.Image1", 138, 34, 90},
                                         JpegCase{"TPREV.Image2", 139, 21, 68}),
                         [](const auto& info) {
                             std::string n = info.param.resource;
                             n.erase(n.find('.'), 1);
                             return n;
                         });

TEST(Photograph, IsGreyButForTheRedName) {
    fw::Picture p;
    p.LoadFromData(kResources.Find("TMAIN.Image3"));
    const fw::Surface& s = p.GetGraphic()->Pixels();
    int red = 0, grey = 0;
    for (std::int32_t y = 0; y < s.Height(); ++y)
        for (std::int32_t x = 0; x < s.Width(); ++x) {
            const std::uint32_t c = s.Pixel(x, y);
            const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
            if (r > 140 && g < 60 && b < 60) {
                ++red;
                EXPECT_GT(y, 173 / 2 - 10) << "red above the lower middle at " << x << "," << y;
            }
            if (std::abs(r - g) < 12 && std::abs(g - b) < 12) ++grey;
        }
    EXPECT_GT(red, 800);
    EXPECT_GT(grey, s.Width() * s.Height() * 8 / 10);
}

// --- The icon ----------------------------------------------------------------------

TEST(Icon, OneOpaque8BitImageOf32By32) {
    const auto ico = kResources.Find("MAINICON");
    ASSERT_EQ(ico.size(), 6u + 16u + 2216u);
    EXPECT_EQ(U16(ico, 2), 1);
    EXPECT_EQ(U16(ico, 4), 1);
    EXPECT_EQ(ico[6], 32);
    EXPECT_EQ(ico[7], 32);
    EXPECT_EQ(U32(ico, 14), 2216u);
    const auto img = ico.subspan(U32(ico, 18), 2216);
    EXPECT_EQ(U32(img, 0), 40u);
    EXPECT_EQ(U32(img, 4), 32u);
    EXPECT_EQ(U32(img, 8), 64u);
    EXPECT_EQ(U16(img, 14), 8);
    const std::uint32_t vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                   0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                   0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(U32(img, 40 + i * 4), vga[i]) << i;
    for (std::size_t at = 40 + 1024 + 1024; at < 2216; ++at)
        ASSERT_EQ(img[at], 0) << "mask byte " << at;
    const fw::IconImage icon = fw::ReadIcon(ico);
    EXPECT_EQ(icon.Argb[0] >> 24, 0xFFu);
    // White and red both occur: the letter and its edge.
    bool white = false, red = false;
    for (std::uint32_t c : icon.Argb) {
        white |= (c & 0xFFFFFF) == 0xFFFFFF;
        red |= ((c >> 16 & 255) > 150) && ((c >> 8 & 255) < 60);
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(red);
}

} // namespace
