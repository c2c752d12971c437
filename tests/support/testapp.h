#pragma once

#include "app/resources.h"
#include "framework/forms/application.h"
#include "headless.h"
#include "testutil.h"

#include <memory>
#include <string>
#include <vector>

namespace testutil {

// A run of the program without a display: a virtual screen, a manual clock and
// an error box that records what it was asked to show.
// The user's own settings folder, where a program that may not keep its
// settings beside it keeps them, lies in the program's folder too, so that no
// test ever touches the settings of the user who runs it.
struct TestApp {
    explicit TestApp(std::string exePath = "/tmp/brindlemoor", std::vector<std::string> args = {},
                     fw::Size screen = {1024, 768},
                     fw::Resources resources = fw::Resources(EmbeddedResources()))
        : userConfig(kUserConfigVariable, UserConfigBeside(exePath).c_str()), backend(screen) {
        app = std::make_unique<fw::Application>(fw::Application::Parts{
            backend, clock, box, fw::Arguments(std::move(exePath), args), resources});
    }

    // Where the platform looks for the user's own settings folder.
#ifdef _WIN32
    static constexpr const char* kUserConfigVariable = "APPDATA";
#else
    static constexpr const char* kUserConfigVariable = "XDG_CONFIG_HOME";
#endif

    static std::string UserConfigBeside(const std::string& exePath) {
        return exePath.substr(0, exePath.find_last_of("/\\") + 1) + "user-config";
    }

    fw::Application& operator*() {
        return *app;
    }
    fw::Application* operator->() {
        return app.get();
    }

    ScopedEnv userConfig;
    fw::HeadlessBackend backend;
    fw::ManualClock clock;
    fw::RecordingErrorBox box;
    std::unique_ptr<fw::Application> app;
};

} // namespace testutil
