/*
 * Parses the arguments and runs the game; a bad command line prints its reason and the usage, and
 * exits with 2.
 */
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"

int main(int argc, char** argv) {
    // Taken before parsing, so the timed start-up includes it; it replaces the later default set
    // inside ParseArguments.
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    auto options = doorbeat::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "doorbeat: " << error << "\n" << doorbeat::UsageText();
        return 2;
    }
    options->processStart = start;
    return doorbeat::RunApp(*options, std::cout, std::cerr);
}
