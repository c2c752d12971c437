/*
 * Runs the settings dialog inside a test application, so that tests can work its controls and read
 * back the settings file. Open comes first: it makes the application, which Path and Closed need,
 * writes the file, then creates and shows the form and handles pending events.
 */
#pragma once

#include "framework/forms/checkbox.h"
#include "framework/forms/spinedit.h"
#include "settings/settings.h"
#include "settingsfile/settingsfile.h"
#include "settingstext.h"
#include "testapp.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dialog_test {

// The settings dialog over a settings file with the given text (none: no file).
class Dialog : public testing::Test {
protected:
    void Open(std::optional<std::string> ini = std::string(testutil::kDefaultSettings)) {
        // Cleared so that the check after CreateForm proves this call made the form.
        Sets = nullptr;
        app = std::make_unique<testutil::TestApp>(dir / "brindlemoor",
                                                  std::vector<std::string>{"/c"});
        if (ini) testutil::WriteFile(Path(), *ini);
        (*app)->SetTitle("Brindlemoor");
        (*app)->CreateForm(Sets);
        ASSERT_NE(Sets, nullptr);
        Sets->Show();
        (*app)->Loop().ProcessPending();
    }
    std::string Path() const { return SettingsFile((**app).ExeName()); }
    std::vector<std::string> Shown() {
        return {std::to_string(Sets->MseTrckBox->Checked()), Sets->MouseSens->Text(),
                std::to_string(Sets->LogoBox->Checked()),    Sets->LogoSpd->Text(),
                std::to_string(Sets->PicBox->Checked()),     Sets->PicSpd->Text(),
                std::to_string(Sets->TextBox->Checked()),    Sets->TextSpd->Text()};
    }
    bool Closed() { return (*app)->Terminated(); }

    // Declared before app, so it is destroyed after it and the directory outlives the application.
    testutil::TempDir dir;
    std::unique_ptr<testutil::TestApp> app;
};

} // namespace dialog_test
