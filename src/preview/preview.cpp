#include "preview.h"

#include "../framework/application.h"

TPrev* Prev = nullptr;

TPrev::TPrev(fw::Application& app) : fw::Form(app, "Prev") {
    Caption = "Preview";
    Border = fw::BorderStyle::bsNone;
    WindowPosition = fw::Position::poDefault;
    SetColor(fw::clNone);
    SetDesignClientSize(152, 112);
    SetVisible(true);
    OnCreate = [this](fw::Component* s) { FormCreate(s); };
}

void TPrev::FormCreate(fw::Component*) {}
