// brindlemoor: a screen saver for the band Brindlemoor.
//   brindlemoor /s            the full-screen saver
//   brindlemoor /p <window>   a preview inside that window
//   brindlemoor [/c]          the settings dialog (any other argument too)

#include "app/start.h"

#include "app/resources.h"
#include "app/runmode.h"
#include "framework/core/exceptions.h"
#include "framework/forms/application.h"
#include "framework/forms/platformbackend.h"
#include "saver/mainform.h"

#include <cstdio>
#include <memory>

int StartProgram(int argc, char** argv) {
    fw::Arguments arguments = fw::Arguments::OfThisProcess(argc, argv);
    std::unique_ptr<fw::Backend> backend;
    try {
        backend = fw::CreatePlatformBackend(argc > 0 ? argv[0] : "brindlemoor");
    } catch (const fw::ENoDisplay& e) {
        // No box can show it: say it where a terminal or a host's log sees it.
        std::fprintf(stderr, "brindlemoor: %s\n", e.Message().c_str());
        return 0;
    }
    auto errorBox = fw::CreatePlatformErrorBox();
    fw::SteadyClock clock;
    fw::Application app(
        {*backend, clock, *errorBox, std::move(arguments), fw::Resources(EmbeddedResources())});
    CaptureStartState(app);
    return WinMain(app);
}
