#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fw {

// Where the framework shows an error: a modal box with an OK button and the
// error icon in the program, a recorder in tests.
class ErrorBox {
public:
    virtual ~ErrorBox() = default;
    virtual void ShowError(const std::string& caption, const std::string& text) = 0;
};

class RecordingErrorBox final : public ErrorBox {
public:
    struct Shown {
        std::string Caption;
        std::string Text;
    };
    void ShowError(const std::string& caption, const std::string& text) override {
        shown.push_back({caption, text});
    }
    std::vector<Shown> shown;
};

} // namespace fw
