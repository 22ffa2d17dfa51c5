#pragma once
#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/Controls.h"

// The player's persisted data: effect and music volume (tenths), album points and earned photos.
// Each value is read from the key-value store on first use and cached; a negative cache means "not
// read yet", so a negative stored value is read again on every access. Writes go to the store at once.
// The object survives scene loads; a second copy removes itself.
class DataMgr : public plat::Component, public plat::SingleInstance<DataMgr> {
  public:
    static constexpr const char* kObjectName = "DataMgr";

    static int Sound();
    static void SetSound(int value);
    static int Music();
    // Also applies the volume to the music at once, through the handlers of MusicChanged.
    static void SetMusic(int value);
    static plat::HandlerList<>& MusicChanged();
    static int PhotoProgress();
    static void SetPhotoProgress(int value);
    static int PhotoCount();
    static void SetPhotoCount(int value);

    void Awake() override;
    static void RegisterType();

    int sound = -1;
    int music = -1;
    int photoProgress = -1;
    int photoCount = -1;

  private:
    struct Entry {
        int DataMgr::*field;
        const char* key;
        int defaultValue;
    };
    static constexpr Entry kSound{&DataMgr::sound, "Sound", 10};
    static constexpr Entry kMusic{&DataMgr::music, "Music", 2};
    static constexpr Entry kPhotoProgress{&DataMgr::photoProgress, "PhotoProgress", 0};
    static constexpr Entry kPhotoCount{&DataMgr::photoCount, "Photos", 0};

    // The live instance, else a new object that becomes it (data is read from anywhere, also from a
    // scene authored without one).
    static DataMgr& Live();
    static int Read(const Entry& entry);
    static void Write(const Entry& entry, int value);
};
