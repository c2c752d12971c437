/*
 * Gives the self-tests one X server for a whole suite and a new connection to it for each test,
 * and starts bm-hostwin as a client of that server. The server sits in a static member, so it has
 * to be made before SetUp connects to it by name, and TearDown closes the connection before the
 * suite drops the server.
 */
#include "support.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace selftest {

std::unique_ptr<e2e::Xvfb> XTestBase::xvfb_;

void XTestBase::SetUpTestSuite() {
    if (!xvfb_) xvfb_ = std::make_unique<e2e::Xvfb>(kWidth, kHeight);
}

void XTestBase::TearDownTestSuite() {
    xvfb_.reset();
}

void XTestBase::SetUp() {
    ASSERT_TRUE(xvfb_) << "the Xvfb of this suite did not start";
    display_ = std::make_unique<e2e::Display>(xvfb_->Name());
}

void XTestBase::TearDown() {
    // display_ is null if SetUp failed before connecting. The screen must be saved before the
    // reset below closes the connection.
    if (HasFailure() && display_) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::filesystem::path dir = std::filesystem::current_path() / "e2e-artifacts";
        std::filesystem::create_directories(dir);
        const auto path =
            dir / (std::string(info->test_suite_name()) + "." + info->name() + ".png");
        display_->SaveScreenshot(path);
        std::cerr << "screen saved to " << path.string() << '\n';
    }
    display_.reset();
}

HostWin StartHostWin(const e2e::Xvfb& xvfb, int width, int height, int x, int y) {
    HostWin host;
    host.process = std::make_unique<e2e::Process>(
        BM_HOSTWIN,
        std::vector<std::string>{std::to_string(width), std::to_string(height), std::to_string(x),
                                 std::to_string(y)},
        xvfb.ClientEnvironment());
    const auto first = host.process->WaitForLine([](const std::string&) { return true; }, 10s);
    if (!first) {
        ADD_FAILURE() << "bm-hostwin printed no window id; its stderr:\n"
                      << host.process->ReadStderr();
        // window is still 0 here, which tests check with ASSERT_NE.
        return host;
    }
    host.window = std::stoul(*first);
    return host;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, as an empty file does.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace selftest
