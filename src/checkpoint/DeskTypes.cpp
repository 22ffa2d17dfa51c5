#include "checkpoint/DeskTypes.h"

#include "checkpoint/guide/GuideMask.h"

void RegisterDeskTypes() {
    GuideMask::RegisterType();
}
