// Automation scripts: one command a line, read by the driver against a running engine.
#include <sstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/backend/common/PlatformSetup.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/ScriptDriver.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/host/TestHost.h"

namespace {

// Waiting is what scripts are for, but a fuzzer that asks for an hour of frames only finds slowness.
bool AsksForLongWait(std::string_view script) {
    std::istringstream lines{std::string(script)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string command, amount;
        words >> command >> amount;
        if (command != "wait" && command != "frames") continue;
        const double value = std::strtod(amount.c_str(), nullptr);
        if (!(value <= (command == "wait" ? 2.0 : 120.0))) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PrepareRun();
    const std::string_view text = fuzz::AsText(data, size);
    if (AsksForLongWait(text)) return 0;
    plat::Engine engine;
    plat::HeadlessBackend backend(engine);
    plat::TestHost host;
    plat::RegisterPlatform(engine);
    engine.RegisterScene("Stage", [](plat::Scene&) {});
    std::ostringstream out, err;
    plat::ScriptDriver driver(
        backend, host, [](plat::Engine& e) { e.LoadScene("Stage"); }, out);
    driver.SetOutputFolder(std::filesystem::temp_directory_path());
    std::istringstream script{std::string(text)};
    (void)driver.Run(script, "fuzz.txt", err);
    return 0;
}
