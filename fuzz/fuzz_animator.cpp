// Animator controllers: states, transitions, triggers and key-frame tracks read from JSON.
#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "platform/anim/AnimatorController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PrepareRun();
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    const nlohmann::json json = nlohmann::json::parse(fuzz::AsText(data, size), nullptr, false);
    if (json.is_discarded()) return 0;
    if (auto controller = plat::AnimatorController::Parse(json, "fuzz.json")) {
        // Looking each state up by its own name drives the search with names the input chose; the
        // results do not matter.
        for (const auto& state : controller->States()) (void)controller->FindState(state.name);
        (void)controller->UsesTrigger("Enter");
    }
    return 0;
}
