// The checkpoint game's neighbour table: a JSON list of neighbours, each with papers, a face and
// doppelganger variants; any fault is reported with the file and the entry or field, never thrown.
#include "checkpoint/roster/CharacterInfo.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PrepareRun();
    const NeighborTable table = ParseNeighbors(fuzz::AsText(data, size), "Checkpoint/Data/Neighbors.json");
    // A table is either read whole or refused with a reason.
    if (table.error.empty() == table.infos.empty()) __builtin_trap();
    for (const CharacterInfo& info : table.infos) {
        if (info.doppels.empty() || info.doppel_Photos.size() < 2) __builtin_trap();
    }
    return 0;
}
