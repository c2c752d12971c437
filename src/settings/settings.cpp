#include "settings.h"

#include "../framework/application.h"

TSets* Sets = nullptr;

TSets::TSets(fw::Application& app) : fw::Form(app, "Sets") {
    Caption = "Brindlemoor Screensaver Settings";
    Border = fw::BorderStyle::bsSingle;
    BorderIcons = fw::biSystemMenu;
    WindowPosition = fw::Position::poScreenCenter;
    SetColor(fw::clBtnFace);
    SetDesignClientSize(373, 252);
    OnCreate = [this](fw::Component* s) { FormCreate(s); };
}

void TSets::FormCreate(fw::Component*) {}
