/*
 * Hands registration on to the service components' own RegisterType functions, so a new service
 * needs its line here too.
 */
#include "checkpoint/services/ServiceTypes.h"

#include "checkpoint/services/DataMgr.h"
#include "checkpoint/services/MusicManager.h"
#include "checkpoint/services/OperationCall.h"
#include "checkpoint/services/SoundMgr.h"

void RegisterServiceTypes() {
    DataMgr::RegisterType();
    SoundMgr::RegisterType();
    MusicManager::RegisterType();
    OperationCall::RegisterType();
}
