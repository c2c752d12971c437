// Shared pieces of the tests of the Windows test programs.
#pragma once

#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace winetest {

using namespace std::chrono_literals;

// Generous: the first Wine program of a run without the fixture's warm server takes seconds.
constexpr auto kStart = 60s;
constexpr auto kReply = 10s;

// The size of the screen every Windows program of the run sees (wine-prefix start), and so
// of the tests' Xvfb servers.
constexpr int kScreenWidth = BM_WINE_SCREEN_WIDTH;
constexpr int kScreenHeight = BM_WINE_SCREEN_HEIGHT;

inline bool IsNumber(const std::string& line) {
    return !line.empty() &&
           std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Windows programs run in the tests' Wine prefix, each with its own log folder. They are
// killed, if still running, when this object goes.
class WinePrograms {
public:
    explicit WinePrograms(const e2e::Environment& env = {}) : env_(env) {}

    e2e::Process& Start(const std::string& exe, const std::vector<std::string>& args) {
        std::vector<std::string> all = {"run", BM_WINE_PREFIX, exe};
        all.insert(all.end(), args.begin(), args.end());
        const auto logs = logs_ / std::to_string(programs_.size());
        programs_.push_back(std::make_unique<e2e::Process>(BM_WINE_PREFIX_SCRIPT, all, env_, logs));
        return *programs_.back();
    }

    // Ends every program started here (they are killed when this object goes anyway).
    void StopAll() { programs_.clear(); }

private:
    e2e::Environment env_;
    e2e::TempDir logs_{"wine-selftest"};
    std::vector<std::unique_ptr<e2e::Process>> programs_;
};

} // namespace winetest
