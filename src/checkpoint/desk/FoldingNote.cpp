/*
 * Keeps a note and its tab in opposite states: folding and unfolding go through one switch, so
 * showing either one hides the other.
 */
#include "checkpoint/desk/FoldingNote.h"

#include "platform/core/Registry.h"
#include "platform/ui/ViewSetters.h"

void FoldingNote::Show(bool open) {
    ShowIf(note, open);
    ShowIf(tab, !open);
}

void FoldingNote::RegisterType() {
    plat::Registry::Get()
        .Register<FoldingNote>("FoldingNote")
        .Field("note", &FoldingNote::note)
        .Field("tab", &FoldingNote::tab)
        .Operation("Fold", &FoldingNote::Fold)
        .Operation("Unfold", &FoldingNote::Unfold);
}
