// The checkpoint game's night table: a header, then one line per challenge level; any fault is reported
// with the file, the line and the column, never thrown.
#include "checkpoint/roster/NightTable.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PrepareRun();
    constexpr int kLevels = 5;
    const NightTable table = ParseNights(fuzz::AsText(data, size), "Checkpoint/Data/Nights.csv", kLevels);
    // A table is either read whole, a night for every level, or refused with a reason.
    if (table.error.empty() != (table.nights.size() == kLevels)) __builtin_trap();
    for (std::size_t k = 0; k < table.nights.size(); ++k) {
        const Night& night = table.nights[k];
        if (night.level != static_cast<int>(k) + 1 || night.claimsToday < 0 || night.claimsToday > 10 ||
            night.note.empty())
            __builtin_trap();
    }
    return 0;
}
