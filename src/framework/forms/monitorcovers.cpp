#include "framework/forms/monitorcovers.h"

#include "framework/forms/application.h"
#include "framework/forms/form.h"

#include <algorithm>

namespace fw {

namespace {

void AddOnce(std::vector<Rect>& areas, const Rect& r) {
    if (!r.Empty() && std::find(areas.begin(), areas.end(), r) == areas.end()) areas.push_back(r);
}

} // namespace

std::vector<Rect> UncoveredAreas(const Rect& shown, const std::vector<Rect>& monitors) {
    std::vector<Rect> areas;
    for (const Rect& m : monitors) {
        const Rect inside = Intersect(m, shown);
        if (inside.Empty()) {
            AddOnce(areas, m);
            continue;
        }
        // Above and below the window across the monitor's width, then left and
        // right of it beside it.
        AddOnce(areas, {m.Left, m.Top, m.Right, inside.Top});
        AddOnce(areas, {m.Left, inside.Bottom, m.Right, m.Bottom});
        AddOnce(areas, {m.Left, inside.Top, inside.Left, inside.Bottom});
        AddOnce(areas, {inside.Right, inside.Top, m.Right, inside.Bottom});
    }
    return areas;
}

// A plain window of the owner's colour over one area, borderless and above
// other windows, that passes what the user does on it to the owner.
class CoverForm final : public Form {
public:
    explicit CoverForm(Form& owner) : Form(owner.App(), "Cover", Plain{}), owner_(owner) {
        Caption = owner.Caption;
        Border = BorderStyle::bsNone;
        BorderIcons = 0;
        Style = FormStyle::fsStayOnTop;
        State = WindowState::wsMaximized;
        SetColor(owner.EraseColor());
    }

    const Rect& Area() const { return area_; }

    void Cover(const Rect& area, const Rect& shown) {
        area_ = area;
        // From this window's client pixels to the owner's.
        offset_ = {area.Left - shown.Left, area.Top - shown.Top};
        ShowWithin(area);
    }

    void WndProc(Message& m) override {
        switch (m.Msg) {
        case WM_MOUSEMOVE:
            owner_.Perform(WM_MOUSEMOVE, m.WParam,
                           MakePointParam(PointParamX(m.LParam) + offset_.X,
                                          PointParamY(m.LParam) + offset_.Y));
            break;
        case WM_CHAR:
        case WM_CLOSE:
        case WM_SYSCOMMAND:
            owner_.Perform(m);
            break;
        default:
            // A cover gone from under us (WM_DESTROY) leaves its area to the
            // next look at the monitors.
            break;
        }
    }

private:
    Form& owner_;
    Rect area_;
    Point offset_;
};

MonitorCovers::MonitorCovers(Form& owner) : owner_(owner) {}

MonitorCovers::~MonitorCovers() = default;

void MonitorCovers::Start(const Rect& shown) {
    shown_ = shown;
    started_ = true;
    Update();
}

void MonitorCovers::Update() {
    if (!started_) return;
    const std::vector<Rect> wanted = UncoveredAreas(shown_, owner_.App().GetBackend().Monitors());
    std::vector<Rect> missing = wanted;
    for (auto& c : covers_) {
        if (!c->Shown()) continue;
        const auto kept = std::find(missing.begin(), missing.end(), c->Area());
        if (kept != missing.end())
            missing.erase(kept);
        else
            c->Hide();
    }
    for (const Rect& area : missing) {
        auto idle =
            std::find_if(covers_.begin(), covers_.end(), [](const auto& c) { return !c->Shown(); });
        if (idle == covers_.end()) {
            covers_.push_back(std::make_unique<CoverForm>(owner_));
            idle = covers_.end() - 1;
        }
        (*idle)->Cover(area, shown_);
    }
}

void MonitorCovers::Stop() {
    started_ = false;
    for (auto& c : covers_)
        c->Hide();
}

std::vector<Rect> MonitorCovers::Covered() const {
    std::vector<Rect> areas;
    for (const auto& c : covers_)
        if (c->Shown()) areas.push_back(c->Area());
    return areas;
}

} // namespace fw
