/*
 * Builds the mixer's process-wide architecture object on the first request and wires up its model
 * and systems. Interface creates the instance and runs Setup on it; a table fault thrown there is
 * logged and kept as text for StartupError. The instance pointer and that text share one state
 * object.
 */
#include "mixer/model/BeatloomProj.h"

#include <memory>

#include "mixer/model/ComboSystem.h"
#include "mixer/model/GameModel.h"
#include "mixer/model/MixerTables.h"
#include "mixer/model/MonoSingleton.h"
#include "mixer/model/RecordSystem.h"
#include "mixer/model/ResSystem.h"
#include "mixer/model/RhythmSystem.h"
#include "platform/core/Log.h"

namespace Beatloom {

namespace {

struct ProcessWide {
    BeatloomProj* instance = nullptr;
    std::string startupError;
};

ProcessWide& State() {
    // Built on the first call, so use during another file's static initialisation does not find it
    // unconstructed.
    static ProcessWide state;
    return state;
}

}  // namespace

BeatloomProj& BeatloomProj::Interface() {
    ProcessWide& state = State();
    // Only the pointer is tested, so a failed start is not tried again: later calls return the
    // same instance.
    if (!state.instance) {
        // Never torn down: set before Setup so that a request made during start-up gets it too.
        state.instance = new BeatloomProj();
        try {
            state.instance->Setup();
        } catch (const TableLoadError& e) {
            state.startupError = e.what();
            plat::Log::Error(std::string("The mixer cannot start: ") + e.what());
        }
    }
    return *state.instance;
}

const std::string& BeatloomProj::StartupError() {
    return State().startupError;
}

void BeatloomProj::RegisterTypes() {
    GameModel::RegisterType();
    RhythmSystem::RegisterType();
    ResSystem::RegisterType();
    MonoSingleton::RegisterType();
    RecordSystem::RegisterType();
    ComboSystem::RegisterType();
}

void BeatloomProj::Setup() {
    RegisterTypes();
    RegisterModel(std::make_unique<GameModel>());
    RegisterSystem(std::make_unique<RhythmSystem>());
    RegisterSystem(std::make_unique<ResSystem>());
    RegisterSystem(std::make_unique<RecordSystem>());
    RegisterSystem(std::make_unique<ComboSystem>());
    // Comes last because initialising looks up what was registered: ComboSystem::OnInit asks for
    // GameModel.
    Init();
}

}  // namespace Beatloom
