/*
 * Keeps one process-wide set of reported reasons and one viewer, so a repeated fault is dropped
 * until Forget empties the set.
 */
#include "platform/core/Fault.h"

#include <string>
#include <unordered_set>

#include "platform/core/Log.h"

namespace plat {
namespace {

struct FaultState {
    std::unordered_set<std::string> reported;
    Faults::Viewer viewer;
};

FaultState& State() {
    static FaultState state;
    return state;
}

}  // namespace

void Faults::Report(std::string_view reason) {
    FaultState& state = State();
    // Recorded before the viewer runs, so a viewer reporting the same reason cannot recurse.
    if (!state.reported.emplace(reason).second) return;
    Log::Error(reason);
    if (state.viewer) state.viewer(reason);
}

void Faults::SetViewer(Viewer viewer) {
    State().viewer = std::move(viewer);
}

void Faults::Forget() {
    State().reported.clear();
}

}  // namespace plat
