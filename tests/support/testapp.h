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
// an error box that records what it was asked to show. The user's own settings
// folder lies in the program's folder (OwnSettingsBeside).
struct TestApp {
    explicit TestApp(std::string exePath = "/tmp/brindlemoor", std::vector<std::string> args = {},
                     fw::Size screen = {1024, 768},
                     fw::Resources resources = fw::Resources(EmbeddedResources()))
        : ownSettings(exePath), backend(screen) {
        app = std::make_unique<fw::Application>(fw::Application::Parts{
            backend, clock, box, fw::Arguments(std::move(exePath), args), resources});
    }

    fw::Application& operator*() { return *app; }
    fw::Application* operator->() { return app.get(); }

    OwnSettingsBeside ownSettings;
    fw::HeadlessBackend backend;
    fw::ManualClock clock;
    fw::RecordingErrorBox box;
    std::unique_ptr<fw::Application> app;
};

} // namespace testutil
