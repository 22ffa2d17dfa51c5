#pragma once
#include "platform/core/Component.h"

// The arrest interlude over the guard window: shown after an arrest (and during the day's opening),
// it leaves with its "Out" clip, whose end calls HideSelf and brings the next visitor.
class DDD : public plat::Component {
  public:
    void HideSelf();
    static void RegisterType();
};
