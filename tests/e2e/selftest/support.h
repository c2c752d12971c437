// Shared pieces of the harness self-tests.
#pragma once

#include "bm/png.h"
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace selftest {

using namespace std::chrono_literals;

// A test with its own 640x480 Xvfb (one per test suite) and a connection to it. When a test
// fails, the screen is saved to e2e-artifacts/<suite>.<test>.png under the working directory.
class XTestBase : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static e2e::Xvfb& Server() { return *xvfb_; }
    e2e::Display& Connection() { return *display_; }

private:
    static std::unique_ptr<e2e::Xvfb> xvfb_;
    std::unique_ptr<e2e::Display> display_;
};

// A running bm-hostwin and the window it printed.
struct HostWin {
    std::unique_ptr<e2e::Process> process;
    e2e::WindowId window = 0;
};

// Starts bm-hostwin on `xvfb` and waits for the id line; fails the test (fatally) if it
// does not come.
HostWin StartHostWin(const e2e::Xvfb& xvfb, int width, int height, int x, int y);

std::vector<std::uint8_t> ReadBytes(const std::string& path);

// A PNG chunk as read back from a file.
struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
    bool crcOk = false;
};

std::uint32_t Be32(const std::uint8_t* p);
std::uint16_t Be16(const std::uint8_t* p);

// Splits a PNG file into chunks; throws std::runtime_error on a bad signature or a chunk
// that runs past the end.
std::vector<Chunk> ParseChunks(const std::vector<std::uint8_t>& file);

// Inflates and unfilters 8-bit RGB scanlines; throws std::runtime_error on bad data.
bm::png::Image DecodeScanlines(const std::vector<std::uint8_t>& zdata, int width, int height);

struct ApngFrame {
    bm::png::Rect region;
    unsigned delayNum = 0;
    unsigned delayDen = 0;
    int disposeOp = 0;
    int blendOp = 0;
    bool isDefaultImage = false; // its data is the IDAT image
    bm::png::Image canvas;       // the whole picture once this frame has been drawn
};

struct DecodedPng {
    int width = 0;
    int height = 0;
    bool animated = false;
    std::uint32_t numFrames = 0; // from acTL
    std::uint32_t numPlays = 0;
    bm::png::Image image; // the default image (IDAT)
    std::vector<ApngFrame> frames;
};

// Decodes the files this project writes (RGB8, not interlaced), checking on the way the
// rules a viewer relies on: CRCs, chunk order, APNG sequence numbers and frame count.
// Throws std::runtime_error describing the first rule broken.
DecodedPng DecodePng(const std::vector<std::uint8_t>& file);

// A QImage-decoded file as 0x00RRGGBB (Qt's own decoder, as an independent check).
bm::png::Image DecodeWithQt(const std::vector<std::uint8_t>& file);

} // namespace selftest
