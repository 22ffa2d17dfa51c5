#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace plat {
class Label;
}

// The day's count so far, on the note a rewarded video turns over: doppelgangers caught, neighbours
// arrested by mistake, and all arrests. Kept current while it is shown.
class DayCountItem : public plat::Component {
  public:
    plat::Handle<plat::Label> capture;
    plat::Handle<plat::Label> wrong;
    plat::Handle<plat::Label> passes;

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void Refresh();
    static void RegisterType();
};
