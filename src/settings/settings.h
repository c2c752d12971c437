#pragma once

#include "../framework/form.h"

namespace fw {
class Application;
}

// The settings dialog: the eight settings in four groups, stored on OK.
class TSets : public fw::Form {
public:
    explicit TSets(fw::Application& app);

    void FormCreate(fw::Component* Sender);
};

extern TSets* Sets;
