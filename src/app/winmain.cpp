#include "app/runmode.h"
#include "framework/core/exceptions.h"
#include "framework/core/text.h"
#include "framework/forms/application.h"
#include "preview/preview.h"
#include "saver/mainform.h"
#include "settings/settings.h"

RunMode ChooseRunMode(const fw::Application& app) {
    RunMode mode = rmSettings;
    if (app.ParamCount() == 0) return mode;
    const std::string key = fw::LowerCase(app.ParamStr(1));
    if (key == "/s") mode = rmSaver;
    if (key == "/p") mode = rmPreview;
    if (fw::AnsiPos("/c", key) > 0) mode = rmSettings;
    return mode;
}

std::uint64_t SettingsOwnerWindow(const fw::Application& app) {
    if (app.ParamCount() == 0) return 0;
    const std::string first = fw::LowerCase(app.ParamStr(1));
    const int at = fw::AnsiPos("/c", first);
    if (at == 0) return 0;
    std::string_view rest = std::string_view(first).substr(static_cast<std::size_t>(at) + 1);
    std::string handle;
    if (rest.starts_with(':'))
        handle = rest.substr(1);
    else if (rest.empty())
        handle = app.ParamStr(2);
    // Handles are 32-bit numbers, as the preview's are.
    return static_cast<std::uint32_t>(fw::StrToIntDef(handle, 0));
}

int WinMain(fw::Application& app) {
    const RunMode mode = ChooseRunMode(app);
    try {
        app.SetTitle("Brindlemoor");
        switch (mode) {
        case rmSaver:
            if (const fw::SaverHost& host = app.HostOfSaver(); host.Named) {
                // A host that has gone left nothing to draw in, and nobody waits.
                if (host.Window == 0) return 0;
                // Nobody can press a box over a host's screen.
                app.ReportErrorsOnStandardError();
            }
            app.CreateForm(Main);
            break;
        case rmPreview:
            app.CreateForm(Prev);
            break;
        case rmSettings:
            app.CreateForm(Sets);
            Sets->SetOwnerWindow(SettingsOwnerWindow(app));
            break;
        }
        app.Run();
    } catch (...) {
        // What went wrong is not told: the user sees an empty box and the program ends.
        try {
            throw fw::Exception("");
        } catch (const fw::Exception& e) {
            app.ShowException(e);
        }
    }
    return 0;
}
