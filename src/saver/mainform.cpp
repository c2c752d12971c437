#include "mainform.h"

#include "../framework/application.h"

TSaverState SaverState;
TMain* Main = nullptr;

void CaptureStartState(fw::Application& app) {
    const fw::Point at = app.Mouse().CursorPos();
    SaverState.StartCursorX = at.X;
    SaverState.StartCursorY = at.Y;
    SaverState.ScreenHeight = app.Screen().Height();
    SaverState.ScreenWidth = app.Screen().Width();
}

TMain::TMain(fw::Application& app) : fw::Form(app, "Main") {
    Caption = "Main";
    Border = fw::BorderStyle::bsNone;
    BorderIcons = 0;
    Style = fw::FormStyle::fsStayOnTop;
    State = fw::WindowState::wsMaximized;
    SetColor(fw::clBlack);
    SetDesignClientSize(723, 473);
    OnCreate = [this](fw::Component* s) { FormCreate(s); };
    OnShow = [this](fw::Component* s) { FormShow(s); };
    OnKeyPress = [this](fw::Component* s, char& k) { FormKeyPress(s, k); };
    OnMouseMove = [this](fw::Component* s, std::uint32_t sh, std::int32_t x, std::int32_t y) {
        FormMouseMove(s, sh, x, y);
    };
}

void TMain::FormKeyPress(fw::Component*, char&) { Close(); }

void TMain::FormMouseMove(fw::Component*, std::uint32_t, std::int32_t, std::int32_t) {}

void TMain::FormCreate(fw::Component*) { App().Screen().SetCursor(fw::crNone); }

void TMain::FormShow(fw::Component*) {}
