#include "support.h"
#include "xquery.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <jpeglib.h>

namespace {

using namespace bm_e2e;

// A picture of the program's, decoded as the program decodes it.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

Picture Decode(const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    jpeg_read_header(&c, TRUE);
    c.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&c);
    Picture p{static_cast<int>(c.output_width), static_cast<int>(c.output_height), {}};
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    while (c.output_scanline < c.output_height) {
        auto* row = reinterpret_cast<JSAMPROW>(
            p.pixels.data() + static_cast<std::size_t>(c.output_scanline) * p.width);
        jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    std::fclose(f);
    for (auto& px : p.pixels)
        px &= 0xFFFFFF;
    return p;
}

// A host window of another program, and the preview started inside it.
struct PreviewRun : GuestRun {
    PreviewRun(int hostWidth, int hostHeight, const std::string& handleFormat = "%lu")
        : GuestRun({800, 600}, {50, 40, hostWidth, hostHeight}) {
        char handle[32];
        std::snprintf(handle, sizeof handle, handleFormat.c_str(), host.Id());
        Start({"/p", handle});
    }
};

class PreviewInHost : public testing::TestWithParam<e2e::Size> {};

TEST_P(PreviewInHost, IsTheHostsChildWithThePicturesInPlace) {
    // Plain variables, not a structured binding: the lambda below captures them,
    // which clang 14 (the sanitizer build's compiler) does not allow of a binding.
    const int w = GetParam().width;
    const int h = GetParam().height;
    PreviewRun p(w, h);
    ASSERT_TRUE(p.found) << p.run.Program().ReadStderr();
    e2e::Display& d = p.run.Display();
    EXPECT_EQ(d.Geometry(p.child), (e2e::Rect{50, 40, w, h}));
    const Picture logo = Decode(BM_ASSETS "/logo-small.jpg");
    const Picture photo = Decode(BM_ASSETS "/photo-small.jpg");
    // Each picture at its own size and place from the host's corner, cut off at its edge.
    const auto matches = [&](const Picture& pic, int left, int top) {
        for (int y = 0; y < pic.height && top + y < h; ++y)
            for (int x = 0; x < pic.width && left + x < w; ++x)
                if (d.Pixel(50 + left + x, 40 + top + y) !=
                    pic.pixels[static_cast<std::size_t>(y) * pic.width + x])
                    return false;
        return true;
    };
    EXPECT_TRUE(d.WaitFor([&] { return matches(logo, 7, 10) && matches(photo, 7, 48); }, 10s));
    if (w > 150 && h > 90) {
        EXPECT_EQ(d.Pixel(50 + w - 1, 40 + h - 1), 0u); // the rest is black
        EXPECT_EQ(d.Pixel(50 + 3, 40 + 3), 0u);
    }
    p.run.SaveScreen("preview-" + std::to_string(w) + "x" + std::to_string(h));
}

INSTANTIATE_TEST_SUITE_P(Hosts, PreviewInHost,
                         testing::Values(e2e::Size{320, 240}, e2e::Size{100, 60}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(Preview, HandleInDollarHexWorksLikeDecimal) {
    PreviewRun p(200, 150, "$%lX");
    ASSERT_TRUE(p.found) << p.run.Program().ReadStderr();
    EXPECT_EQ(p.run.Display().Geometry(p.child), (e2e::Rect{50, 40, 200, 150}));
}

TEST(Preview, CloseRequestEndsIt) {
    PreviewRun p(200, 150);
    ASSERT_TRUE(p.found);
    p.run.Display().SendDeleteWindow(p.child);
    EXPECT_EQ(p.run.Exit(), e2e::ExitStatus::ExitCode(0));
}

TEST(Preview, FollowsTheHostsNewSize) {
    PreviewRun p(200, 150);
    ASSERT_TRUE(p.found);
    e2e::Display& d = p.run.Display();
    const Picture photo = Decode(BM_ASSETS "/photo-small.jpg");
    for (const e2e::Size size : {e2e::Size{420, 330}, e2e::Size{120, 90}}) {
        ASSERT_TRUE(p.host.Command(
            "resize " + std::to_string(size.width) + " " + std::to_string(size.height), "resized"));
        EXPECT_TRUE(d.WaitFor(
            [&] {
                return d.Geometry(p.child) == e2e::Rect{50, 40, size.width, size.height};
            },
            5s))
            << size;
        // The host's grey shows nowhere: its far corner is the preview's black, and the
        // photograph keeps its place.
        EXPECT_TRUE(d.WaitFor(
            [&] {
                return d.Pixel(50 + size.width - 1, 40 + size.height - 1) == 0u &&
                       d.Pixel(50 + 7, 40 + 48) == photo.pixels[0];
            },
            5s))
            << size;
    }
    p.run.SaveScreen("preview-resized");
}

// Without a host named, the preview is an ordinary window of its own, 152 x 112,
// at the screen's top-left corner, with a title bar and a close box.
void ExpectOwnWindow(ProgramRun& run) {
    const e2e::WindowId w = run.Window();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(run.Display().Geometry(w), (e2e::Rect{0, 0, 152, 112}));
    EXPECT_EQ(run.Display().Parent(w), run.Display().Root());
    EXPECT_TRUE(AsksForTitleAndCloseBox(run.Display(), w));
    EXPECT_FALSE(run.Display().IsOverrideRedirect(w));
    run.Display().SendDeleteWindow(w);
    EXPECT_EQ(run.Exit(), e2e::ExitStatus::ExitCode(0));
}

class PreviewWithoutHost : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(PreviewWithoutHost, IsAWindowOfItsOwn) {
    ProgramRun run(640, 480);
    run.Start(GetParam());
    ExpectOwnWindow(run);
}

INSTANTIATE_TEST_SUITE_P(Handles, PreviewWithoutHost,
                         testing::Values(std::vector<std::string>{"/p"},
                                         std::vector<std::string>{"/p", "0"}),
                         [](const auto& info) { return info.param.size() == 1 ? "None" : "Zero"; });

TEST(Preview, WithAHandleThatNamesNoWindowItEndsAtOnce) {
    ProgramRun run(640, 480);
    run.Start({"/p", "12345"});
    // Ended, not waiting behind a box or a window that nobody can close.
    EXPECT_EQ(run.Exit(2s), e2e::ExitStatus::ExitCode(0));
}

TEST(Preview, EndsAtOnceWhenTheHostIsGoneBeforeItStarts) {
    ProgramRun run(640, 480);
    HostWindow host(run.Server(), 200, 150, 50, 40);
    ASSERT_TRUE(host.Command("destroy", "destroyed"));
    run.Start({"/p", std::to_string(host.Id())});
    EXPECT_EQ(run.Exit(2s), e2e::ExitStatus::ExitCode(0));
}

TEST(Preview, WithAHandleThatIsNoNumberItSaysSoFirst) {
    ProgramRun run(640, 480);
    run.Start({"/p", "0x12G"});
    // The message box comes first, titled with the program's name; then, with no
    // host to be found, the preview is a window of its own.
    const e2e::WindowId box = run.Window();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(run.Display().WindowName(box), "Brindlemoor");
    run.Display().SendDeleteWindow(box);
    ASSERT_TRUE(run.Display().WaitFor([&] { return !run.Display().Viewable(box); }, 10s));
    ExpectOwnWindow(run);
}

} // namespace
