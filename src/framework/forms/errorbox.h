#pragma once

#include <cstdio>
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

// Where errors go when nobody could answer a box, as in a saver drawing inside
// a screen-saver host's window: one line each, "<caption>: <text>", on a file
// (standard error, in the program), and the program goes on at once.
class LineErrorBox final : public ErrorBox {
public:
    explicit LineErrorBox(std::FILE* out) : out_(out) {}
    void ShowError(const std::string& caption, const std::string& text) override;

private:
    std::FILE* out_;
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
