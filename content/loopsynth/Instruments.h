#pragma once
#include <string>
#include <vector>

#include "Dsp.h"
#include "LoopSheet.h"

namespace loopsynth {

// Renders one event of a layer, sample 0 being the event's start. The result includes the
// instrument's release tail; the caller wraps whatever runs past the loop end to its start.
// Throws std::runtime_error for an unknown instrument.
std::vector<double> RenderEvent(const Layer& layer, const Event& event, int loopSamples, Random& random);

}  // namespace loopsynth
