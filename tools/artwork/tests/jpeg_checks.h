// One check of everything our JPEG files must be: used on fresh encodings and on the assets.
#pragma once

#include "test_support.h"

#include <gtest/gtest.h>

namespace artwork::test {

// Standard Huffman code-length counts (JPEG Annex K.3) for the four tables.
inline const std::uint8_t kBitsDcLuminance[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
// Entry k counts the codes of k + 1 bits. The counts add up to 162 symbols here, against 12 in a
// DC table.
inline const std::uint8_t kBitsAcLuminance[16] = {0, 2, 1, 3, 3, 2, 4, 3,
                                                  5, 5, 4, 4, 0, 0, 1, 0x7d};
inline const std::uint8_t kBitsDcChrominance[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
inline const std::uint8_t kBitsAcChrominance[16] = {0, 2, 1, 2, 4, 4, 3, 4,
                                                    7, 5, 4, 4, 0, 1, 2, 0x77};

// Walks the segment list from JpegSegments, first the fixed frame of SOI, APP0 and EOI, then
// whatever lies between, collecting tables to compare at the end. A failed ASSERT leaves only this
// function; the calling test carries on after it.
inline void ExpectBaselineJfif(const Bytes& file, int width, int height, int quality) {
    const std::vector<Segment> segs = JpegSegments(file);
    // SOI, APP0 and EOI are the least that the checks by position below can index.
    ASSERT_GE(segs.size(), 3u);
    EXPECT_EQ(segs.front().marker, 0xD8);
    ASSERT_EQ(segs.back().marker, 0xD9) << "file does not end with EOI";

    // APP0 JFIF straight after SOI.
    ASSERT_EQ(segs[1].marker, 0xE0);
    const Bytes& app0 = segs[1].payload;
    // The payload leaves out the two length bytes, so a segment length of 16 shows up as 14.
    ASSERT_EQ(app0.size(), 14u); // no thumbnail
    // The explicit length 5 keeps the terminating zero in the comparison; without it the string
    // would stop after four characters.
    EXPECT_EQ(std::string(app0.begin(), app0.begin() + 5), std::string("JFIF\0", 5));
    EXPECT_EQ(app0[5], 1); // major version
    EXPECT_EQ(app0[6], 1); // minor version
    EXPECT_EQ(app0[7], 1); // dots per inch
    EXPECT_EQ((app0[8] << 8) | app0[9], 96);
    EXPECT_EQ((app0[10] << 8) | app0[11], 96);
    EXPECT_EQ(app0[12], 0); // thumbnail width
    EXPECT_EQ(app0[13], 0); // thumbnail height

    int dqt = 0, sof0 = 0, dht = 0, sos = 0;
    // Slots stay empty until a table is read, so a missing table fails the comparison with its 64
    // expected values.
    std::vector<std::vector<int>> tables(2);
    // These pointers refer to payloads inside segs, which must therefore stay alive and unchanged
    // until the Huffman loop is done.
    std::vector<const Bytes*> huffman;
    // The first two segments and the last were checked above, so the loop skips them.
    for (std::size_t i = 2; i + 1 < segs.size(); ++i) {
        const Segment& s = segs[i];
        switch (s.marker) {
        case 0xDB: {
            ++dqt;
            // One or more 8-bit tables, each: Pq/Tq then 64 values in zigzag order.
            for (std::size_t at = 0; at < s.payload.size(); at += 65) {
                // Two tables in one segment make 130 bytes; a payload that is not a multiple of 65
                // stops here before the reads run past its end.
                ASSERT_LE(at + 65, s.payload.size());
                EXPECT_EQ(s.payload[at] >> 4, 0) << "16-bit quantisation table";
                const int id = s.payload[at] & 15;
                // tables has two slots, so a larger id must not reach the store below.
                ASSERT_LT(id, 2);
                std::vector<int> natural(64);
                for (int k = 0; k < 64; ++k) {
                    // Undoes the zigzag order, since ScaledTable returns values row by row. The
                    // third value in the file, k = 2, goes to index 8, the start of the second
                    // row.
                    natural[static_cast<std::size_t>(kZigzag[k])] =
                        s.payload[at + 1 + static_cast<std::size_t>(k)];
                }
                tables[static_cast<std::size_t>(id)] = natural;
            }
            break;
        }
        case 0xC0: {
            ++sof0;
            const Bytes& p = s.payload;
            // 6 fixed bytes plus 3 for each of the three components.
            ASSERT_EQ(p.size(), 15u);
            EXPECT_EQ(p[0], 8); // sample precision
            EXPECT_EQ((p[1] << 8) | p[2], height);
            EXPECT_EQ((p[3] << 8) | p[4], width);
            ASSERT_EQ(p[5], 3);
            const int ids[3] = {1, 2, 3};
            // High and low halves are the horizontal and vertical factors: luminance has 2 x 2
            // samples for each chroma sample.
            const int sampling[3] = {0x22, 0x11, 0x11};
            const int quant[3] = {0, 1, 1};
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(p[6 + 3 * static_cast<std::size_t>(c)], ids[c]);
                EXPECT_EQ(p[7 + 3 * static_cast<std::size_t>(c)], sampling[c]) << "component " << c;
                EXPECT_EQ(p[8 + 3 * static_cast<std::size_t>(c)], quant[c]);
            }
            break;
        }
        case 0xC4:
            ++dht;
            huffman.push_back(&s.payload);
            break;
        case 0xDA: {
            ++sos;
            const Bytes& p = s.payload;
            // One count byte, two bytes for each of three components and three closing parameters.
            ASSERT_EQ(p.size(), 10u);
            EXPECT_EQ(p[0], 3);
            EXPECT_EQ(p[7], 0);  // spectral selection start
            EXPECT_EQ(p[8], 63); // spectral selection end
            EXPECT_EQ(p[9], 0);  // successive approximation
            break;
        }
        default:
            ADD_FAILURE() << "unexpected marker FF" << std::hex << int(s.marker);
        }
    }
    EXPECT_EQ(sof0, 1);
    EXPECT_EQ(sos, 1);
    EXPECT_GE(dqt, 1);
    EXPECT_GE(dht, 1);
    // At quality 75 the first luminance value is (16 * 50 + 50) / 100 = 8.
    EXPECT_EQ(tables[0], ScaledTable(kStdLuminance, quality));
    EXPECT_EQ(tables[1], ScaledTable(kStdChrominance, quality));

    // The four standard Huffman tables: DC0, AC0, DC1, AC1.
    int found = 0;
    for (const Bytes* p : huffman) {
        // One segment may hold several tables back to back, so the step is taken at the end of the
        // body, once the table's size is known.
        for (std::size_t at = 0; at < p->size();) {
            ASSERT_LE(at + 17, p->size());
            const int cls = (*p)[at] >> 4;
            const int id = (*p)[at] & 15;
            const std::uint8_t* bits = &(*p)[at + 1];
            const std::uint8_t* want = cls == 0 ? (id == 0 ? kBitsDcLuminance : kBitsDcChrominance)
                                                : (id == 0 ? kBitsAcLuminance : kBitsAcChrominance);
            std::size_t count = 0;
            for (int k = 0; k < 16; ++k) {
                EXPECT_EQ(bits[k], want[k]) << "Huffman class " << cls << " id " << id;
                count += bits[k];
            }
            // A table is one class and id byte, 16 counts and then one byte for each code: 29
            // bytes for a standard DC table and 179 for an AC one.
            at += 17 + count;
            ++found;
        }
    }
    EXPECT_EQ(found, 4);
}

} // namespace artwork::test
