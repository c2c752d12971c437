#pragma once

#include "framework/forms/image.h"
#include "saver/mainform.h"
#include "settingsfile/settingsfile.h"
#include "settingstext.h"
#include "testapp.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace saver_test {

// Creates and shows the saver's form as the start-up does it.
inline void ShowSaverForm(testutil::TestApp& app) {
    CaptureStartState(*app);
    app->SetTitle("Brindlemoor");
    app->CreateForm(Main);
    ASSERT_NE(Main, nullptr);
    Main->Show();
    app->Loop().ProcessPending();
}

// The saver on a virtual screen, created and shown as the start-up does it.
class Saver : public testing::Test {
protected:
    // The cursor is where the platform reports it; screenOrigin is where the
    // platform puts the primary screen's top-left corner.
    void Start(fw::Size screen,
               std::optional<std::string> ini = std::string(testutil::kDefaultSettings),
               fw::Point cursor = {500, 400}) {
        SaverState = TSaverState{};
        Main = nullptr;
        app = std::make_unique<testutil::TestApp>(
            dir / "brindlemoor", std::vector<std::string>{"/s"}, screen, resources);
        if (ini) testutil::WriteFile(Path(), *ini);
        app->backend.cursor = cursor;
        app->backend.screenOrigin = screenOrigin;
        ShowSaverForm(*app);
    }
    fw::MessageLoop& Loop() { return (*app)->Loop(); }
    std::string Path() { return SettingsFile((**app).ExeName()); }
    const fw::Surface& Screen() { return Main->GetSurface(); }
    const fw::Surface& Logo() { return Main->Image1->Picture().Bitmap().GetSurface(); }
    const fw::Surface& Photo() { return Main->Image2->Picture().Bitmap().GetSurface(); }
    fw::Rect PictureRect() {
        return fw::Bounds(Main->Image2->Left(), Main->Image2->Top(), Main->Image2->Width(),
                          Main->Image2->Height());
    }

    testutil::TempDir dir;
    fw::Point screenOrigin;
    fw::Resources resources = fw::Resources(EmbeddedResources());
    std::unique_ptr<testutil::TestApp> app;
};

} // namespace saver_test
