#pragma once
#include "checkpoint/services/Effects.h"

// Turns a paged desk view one page back (`step` -1) or on (+1) among its `count` pages, with the click.
// At either end nothing sounds, the page stays and it answers false.
inline bool TurnPage(int& index, int count, int step) {
    if (step < 0 ? index <= 0 : index >= count - 1) return false;
    PlayEffect(SoundClips::Select);
    index += step;
    return true;
}
