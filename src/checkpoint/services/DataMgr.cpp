/*
 * Gives static access to the player's stored numbers through one live object that caches them.
 * Getters and setters name an Entry (field, key, default), and Read and Write do the work for all
 * of them, so a new value needs a field, an Entry and a pair of thin methods.
 */
#include "checkpoint/services/DataMgr.h"

#include "platform/core/Registry.h"
#include "platform/data/Prefs.h"

DataMgr& DataMgr::Live() {
    if (DataMgr* live = Instance.Get()) return *live;
    return *plat::SceneObject::Create(kObjectName)->AddComponent<DataMgr>();
}

int DataMgr::Read(const Entry& entry) {
    int& cached = Live().*entry.field;
    // `cached` refers to the object's own field, so the value read here is kept for later calls.
    if (cached < 0) cached = plat::Prefs::Get().GetInt(entry.key, entry.defaultValue);
    return cached;
}

void DataMgr::Write(const Entry& entry, int value) {
    Live().*entry.field = value;
    plat::Prefs::Get().SetInt(entry.key, value);
}

int DataMgr::Sound() {
    return Read(kSound);
}
void DataMgr::SetSound(int value) {
    Write(kSound, value);
}
int DataMgr::Music() {
    return Read(kMusic);
}
void DataMgr::SetMusic(int value) {
    Write(kMusic, value);
    MusicChanged().Invoke();
}
plat::HandlerList<>& DataMgr::MusicChanged() {
    // Belongs to no instance, so handlers stay registered when the DataMgr object is replaced.
    static plat::HandlerList<> handlers;
    return handlers;
}
int DataMgr::PhotoProgress() {
    return Read(kPhotoProgress);
}
void DataMgr::SetPhotoProgress(int value) {
    Write(kPhotoProgress, value);
}
int DataMgr::PhotoCount() {
    return Read(kPhotoCount);
}
void DataMgr::SetPhotoCount(int value) {
    Write(kPhotoCount, value);
}

void DataMgr::Awake() {
    if (ClaimInstance(SecondCopy::RemovesItself)) GameObject().MarkSurviveLoads();
}

void DataMgr::RegisterType() {
    plat::Registry::Get()
        .Register<DataMgr>("DataMgr")
        .Field("sound", &DataMgr::sound)
        .Field("music", &DataMgr::music)
        .Field("photoProgress", &DataMgr::photoProgress)
        .Field("photoCount", &DataMgr::photoCount);
}
