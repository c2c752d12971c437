// The PNG / APNG encoder, checked against Qt's decoder and an independent reader.
#include "support.h"

#include <random>

namespace selftest {
namespace {

using bm::png::Image;
using bm::png::Rect;

// Flat areas, gradients and noise, so that every kind of row filter gets used.
Image TestPicture(int w, int h, unsigned seed) {
    Image img(w, h);
    // Seeded explicitly, so equal arguments give the same picture on every run.
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t p;
            // Four bands by integer division. With h = 61 they start at rows 0, 15, 30 and 45;
            // with h = 1 the first three are empty and the pattern in the last branch is all that
            // is drawn. In the gradient, red runs from 0 to 255 across the width, and the max
            // keeps a width of 1 from dividing by zero.
            if (y < h / 4)
                p = 0x336699;
            else if (y < h / 2)
                p = static_cast<std::uint32_t>((x * 255 / std::max(1, w - 1)) << 16 |
                                               (y * 7 % 256) << 8 | 0x40);
            else if (y < 3 * h / 4)
                p = rng() & 0xffffff;
            else
                p = (x / 3 + y) % 2 ? 0xffffff : 0x000000;
            img.At(x, y) = p;
        }
    }
    return img;
}

TEST(Png, RoundTripsThroughQtAndAnIndependentReader) {
    const Image picture = TestPicture(97, 61, 1);
    const auto file = bm::png::EncodePng(picture);
    EXPECT_EQ(DecodeWithQt(file), picture);
    // Stricter than the Qt check: besides the pixels it refuses wrong CRCs, misplaced chunks and
    // data of the wrong length.
    const DecodedPng decoded = DecodePng(file);
    EXPECT_FALSE(decoded.animated);
    EXPECT_EQ(decoded.width, 97);
    EXPECT_EQ(decoded.height, 61);
    EXPECT_EQ(decoded.image, picture);
}

TEST(Png, RoundTripsTinyAndThinImages) {
    // One-row images have no row above and one-column images no pixel to the left, so the filters
    // work with zeros there. The 1x1 case is a single black pixel.
    for (const auto& [w, h] : {std::pair{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 300}}) {
        const Image picture = TestPicture(w, h, static_cast<unsigned>(w * 31 + h));
        const auto file = bm::png::EncodePng(picture);
        EXPECT_EQ(DecodeWithQt(file), picture) << w << "x" << h;
        EXPECT_EQ(DecodePng(file).image, picture) << w << "x" << h;
    }
}

TEST(Png, IsDeterministicAndCarriesOnlyTheNeededChunks) {
    const Image picture = TestPicture(40, 40, 7);
    const auto a = bm::png::EncodePng(picture);
    const auto b = bm::png::EncodePng(picture);
    EXPECT_EQ(a, b);
    std::vector<std::string> types;
    // ParseChunks reports types in file order, so the comparison also rules out a second IDAT and
    // any extra text or time chunk.
    for (const Chunk& c : ParseChunks(a))
        types.push_back(c.type);
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
}

TEST(Png, CompressesFlatScreens) {
    // A 640x480 screen of one colour is 900 kB raw; deflate at level 9 with good filters
    // brings it to a tiny fraction of that.
    const auto file = bm::png::EncodePng(Image(640, 480, 0x808080));
    // With its filter bytes the raw data is 480 * (640 * 3 + 1) = 922080 bytes, so the limit asks
    // for a ratio of about 230 to 1.
    EXPECT_LT(file.size(), 4000u);
    EXPECT_EQ(DecodeWithQt(file), Image(640, 480, 0x808080));
}

TEST(Png, RejectsImagesWhosePixelsDoNotMatchTheirSize) {
    Image bad(4, 4);
    // Leaves 15 pixels while width and height still say 16.
    bad.pixels.pop_back();
    EXPECT_THROW(bm::png::EncodePng(bad), std::invalid_argument);
    EXPECT_THROW(bm::png::EncodePng(Image()), std::invalid_argument);
    EXPECT_THROW(Image(2, 2, std::vector<std::uint32_t>(3)), std::invalid_argument);
}

TEST(Png, WriteFileReportsThePathWhenItCannotWrite) {
    try {
        // The directory does not exist, so the file cannot be created. The message must name the
        // path, as that is what tells a user what went wrong.
        bm::png::WriteFile("/nonexistent-dir/x.png", {1, 2, 3});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-dir/x.png"), std::string::npos)
            << e.what();
    }
}

TEST(ChangedRect, IsEmptyForEqualImagesAndBoundsEveryDifference) {
    Image a = TestPicture(50, 40, 3);
    Image b = a;
    EXPECT_EQ(bm::png::ChangedRect(a, b), std::nullopt);
    // Flipping one bit guarantees a difference whatever colour the picture has there. The flips
    // below touch red and green too, so a comparison that skips a channel would fail.
    b.At(10, 20) ^= 1;
    EXPECT_EQ(bm::png::ChangedRect(a, b), (Rect{10, 20, 1, 1}));
    b.At(3, 35) ^= 0x10000;
    b.At(49, 21) ^= 0x100;
    // The changes are at (10, 20), (3, 35) and (49, 21). Columns 3 to 49 make a width of 47, rows
    // 20 to 35 a height of 16.
    EXPECT_EQ(bm::png::ChangedRect(a, b), (Rect{3, 20, 47, 16}));
    b.At(0, 0) ^= 1;
    b.At(49, 39) ^= 1;
    EXPECT_EQ(bm::png::ChangedRect(a, b), (Rect{0, 0, 50, 40}));
    EXPECT_THROW(bm::png::ChangedRect(a, Image(50, 41)), std::invalid_argument);
}

TEST(ScaleDown, AveragesBoxesPerChannelWithRounding) {
    Image img(4, 2);
    // Left box: red 0,0,0,255 -> 63.75 -> 64; green 10,20,30,41 -> 25.25 -> 25.
    img.At(0, 0) = 0x000a00;
    img.At(1, 0) = 0x001400;
    img.At(0, 1) = 0x001e00;
    img.At(1, 1) = 0xff2900;
    // Right box: blue 1,2,2,2 -> 1.75 -> 2; red all 200.
    img.At(2, 0) = 0xc80001;
    img.At(3, 0) = 0xc80002;
    img.At(2, 1) = 0xc80002;
    img.At(3, 1) = 0xc80002;
    const Image out = bm::png::ScaleDown(img, 2);
    ASSERT_EQ(out.width, 2);
    ASSERT_EQ(out.height, 1);
    // 0x40 is 64 and 0x19 is 25. Were the packed values averaged as whole numbers, the remainder
    // of the red sum would spill into green.
    EXPECT_EQ(out.At(0, 0), 0x401900u);
    EXPECT_EQ(out.At(1, 0), 0xc80002u);
}

TEST(ScaleDown, KeepsPartialBoxesAtTheEdges) {
    Image img(5, 3, 0x101010);
    // The right-hand boxes hold only column 4.
    const std::uint32_t lastColumn[] = {0x202020, 0x404040, 0xffffff};
    for (int y = 0; y < 3; ++y)
        img.At(4, y) = lastColumn[y];
    // 5x3 halves to 3x2, because the sizes round up to keep the partial boxes.
    const Image out = bm::png::ScaleDown(img, 2);
    ASSERT_EQ(out.width, 3);
    ASSERT_EQ(out.height, 2);
    EXPECT_EQ(out.At(0, 0), 0x101010u);
    // The sum is divided by the two pixels present, (32 + 64) / 2 = 48; dividing by a full box of
    // four would darken the edge.
    EXPECT_EQ(out.At(2, 0), 0x303030u); // mean of 0x20 and 0x40
    EXPECT_EQ(out.At(2, 1), 0xffffffu); // only (4, 2)
    EXPECT_EQ(bm::png::ScaleDown(img, 1), img);
    // Factors 5 and 10 both put the whole 5x3 picture in one box, so they must agree.
    EXPECT_EQ(bm::png::ScaleDown(img, 10), Image(1, 1, bm::png::ScaleDown(img, 5).At(0, 0)));
    EXPECT_THROW(bm::png::ScaleDown(img, 0), std::invalid_argument);
}

// Three frames: a picture, a small change, no change, a change in two far corners.
std::vector<Image> Animation() {
    // Each step copies the last picture and edits the copy, so neighbours differ just where pixels
    // are set here. The regions expected in the Apng test below follow from these coordinates.
    std::vector<Image> frames{TestPicture(64, 48, 11)};
    frames.push_back(frames.back());
    for (int y = 10; y < 14; ++y)
        for (int x = 20; x < 27; ++x)
            frames.back().At(x, y) = 0xff0000;
    frames.push_back(frames.back());
    frames.push_back(frames.back());
    frames.back().At(1, 2) = 0x00ff00;
    frames.back().At(60, 45) = 0x0000ff;
    return frames;
}

TEST(Apng, ChunksFollowTheRulesAndFramesCompositeBack) {
    const std::vector<Image> frames = Animation();
    bm::png::ApngEncoder encoder(64, 48);
    // Every frame gets its own delay, so swapped or repeated delays would show.
    for (std::size_t i = 0; i < frames.size(); ++i)
        encoder.AddFrame(frames[i], static_cast<unsigned>(100 + i));
    EXPECT_EQ(encoder.FrameCount(), frames.size());
    const auto file = encoder.Finish();

    const DecodedPng png = DecodePng(file); // checks CRCs, order, sequence numbers, count
    ASSERT_TRUE(png.animated);
    EXPECT_EQ(png.numFrames, frames.size());
    // In APNG a play count of 0 means looping without end.
    EXPECT_EQ(png.numPlays, 0u);
    ASSERT_EQ(png.frames.size(), frames.size());
    EXPECT_TRUE(png.frames[0].isDefaultImage);
    EXPECT_EQ(png.image, frames[0]);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(png.frames[i].canvas, frames[i]) << "frame " << i;
        EXPECT_EQ(png.frames[i].delayNum, 100 + i);
        // Delays are given in milliseconds and stored as a fraction of a second, 100/1000 for the
        // first frame.
        EXPECT_EQ(png.frames[i].delayDen, 1000u);
        EXPECT_EQ(png.frames[i].disposeOp, 0);
        EXPECT_EQ(png.frames[i].blendOp, 0);
    }
    // Later frames hold only what changed.
    EXPECT_EQ(png.frames[0].region, (Rect{0, 0, 64, 48}));
    EXPECT_EQ(png.frames[1].region, (Rect{20, 10, 7, 4}));
    // Nothing changed here, but an APNG frame cannot be empty, so a single pixel stands in to
    // carry the delay.
    EXPECT_EQ(png.frames[2].region, (Rect{0, 0, 1, 1}));
    // Columns 1 to 60 and rows 2 to 45: one box has to span both changed corners.
    EXPECT_EQ(png.frames[3].region, (Rect{1, 2, 60, 44}));

    // Qt shows the first frame.
    EXPECT_EQ(DecodeWithQt(file), frames[0]);
}

TEST(Apng, SequenceNumbersRunFromZeroWithoutGapsAcrossSplitData) {
    // Noise does not compress, so these frames need several fdAT chunks each.
    std::vector<Image> frames(2, Image(400, 400));
    std::mt19937 rng(5);
    for (Image& f : frames)
        for (auto& p : f.pixels)
            p = rng() & 0xffffff;
    // The third argument comes back below as numPlays.
    bm::png::ApngEncoder encoder(400, 400, 3);
    for (const Image& f : frames)
        encoder.AddFrame(f, 50);
    const auto file = encoder.Finish();

    std::vector<std::uint32_t> sequence;
    int fdat = 0, idat = 0;
    for (const Chunk& c : ParseChunks(file)) {
        ASSERT_TRUE(c.crcOk) << c.type;
        // Both types begin with their sequence number; IDAT has none and is left out.
        if (c.type == "fcTL" || c.type == "fdAT") sequence.push_back(Be32(c.data.data()));
        fdat += c.type == "fdAT";
        idat += c.type == "IDAT";
    }
    // Without several chunks of each kind the numbering check below would not cover split data.
    EXPECT_GT(fdat, 1);
    EXPECT_GT(idat, 1);
    for (std::size_t i = 0; i < sequence.size(); ++i)
        EXPECT_EQ(sequence[i], i);
    const DecodedPng png = DecodePng(file);
    EXPECT_EQ(png.numPlays, 3u);
    ASSERT_EQ(png.frames.size(), 2u);
    EXPECT_EQ(png.frames[1].canvas, frames[1]);
}

TEST(Apng, IsDeterministic) {
    const std::vector<Image> frames = Animation();
    bm::png::ApngEncoder a(64, 48), b(64, 48);
    for (const Image& f : frames) {
        a.AddFrame(f, 40);
        b.AddFrame(f, 40);
    }
    EXPECT_EQ(a.Finish(), b.Finish());
}

TEST(Apng, RejectsFramesOfAnotherSizeAndEmptyAnimations) {
    bm::png::ApngEncoder encoder(8, 8);
    // Finishing without frames throws but must leave the encoder usable, since the same one takes
    // a frame and finishes further down.
    EXPECT_THROW(encoder.Finish(), std::logic_error);
    EXPECT_THROW(encoder.AddFrame(Image(8, 9), 10), std::invalid_argument);
    encoder.AddFrame(Image(8, 8), 10);
    EXPECT_NO_THROW(encoder.Finish());
}

TEST(Apng, ClampsLongDelays) {
    bm::png::ApngEncoder encoder(2, 2);
    encoder.AddFrame(Image(2, 2), 100000);
    const DecodedPng png = DecodePng(encoder.Finish());
    ASSERT_EQ(png.frames.size(), 1u);
    // The delay is a 16-bit field. Cutting 100000 down to 16 bits would give 34464, hence the cap.
    EXPECT_EQ(png.frames[0].delayNum, 65535u);
}

} // namespace
} // namespace selftest
