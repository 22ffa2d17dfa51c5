#pragma once
#include <string>

#include "platform/arch/Architecture.h"

namespace Beatloom {

// The mixer's architecture object: GameModel, RhythmSystem and ResSystem, made on the first request
// and kept for the life of the process.
class BeatloomProj : public plat::Architecture {
  public:
    // The process-wide instance, started on first use. When a table cannot be read the start-up
    // stops there: the error is logged once and StartupError() tells why; the instance is still
    // returned, so callers must check StartupError() before they rely on the model's rows.
    static BeatloomProj& Interface();
    // Empty while the mixer runs; otherwise names the table, line and cell that stopped it.
    static const std::string& StartupError();

    // Registers the model and the two systems, in this order, and initialises them. Throws
    // TableLoadError when a table cannot be read. Interface() calls it; tests call it on their own
    // instance.
    void Setup();

    // Makes the mixer's types known to the component registry (done by Setup, safe to repeat).
    static void RegisterTypes();
};

}  // namespace Beatloom
