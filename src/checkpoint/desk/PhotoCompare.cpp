/*
 * Sets the photo from a tapped paper beside the register's photo of the same neighbour. Awake
 * wires the taps, Open finds the register entry through the roster's current visitor and fills
 * both pictures, and Close hides the view again.
 */
#include "checkpoint/desk/PhotoCompare.h"

#include "checkpoint/roster/Character.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "checkpoint/services/Effects.h"
#include "platform/core/Registry.h"
#include "platform/data/Resources.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ViewSetters.h"

namespace {
// Does nothing when the object or its button is missing. The handler holds the owner's life token
// and checks it at each tap, because the button may outlive the owner that `tap` refers to.
void OnTap(plat::SceneObject* object, const plat::Component& owner, std::function<void()> tap) {
    auto* button = object ? object->GetComponent<plat::Button>() : nullptr;
    if (!button) return;
    button->OnClick().Add([life = owner.LifeToken(), tap = std::move(tap)] {
        if (life->alive) tap();
    });
}
}  // namespace

void PhotoCompare::Awake() {
    for (const auto* photo : {&idPhoto, &requestPhoto}) {
        if (plat::Picture* picture = photo->Get()) {
            // The handle is copied into the lambda and resolved at the tap, so the sprite compared
            // is the one the paper shows at that moment.
            OnTap(&picture->GameObject(), *this, [this, handle = *photo] {
                if (const plat::Picture* tapped = handle.Get()) Open(*tapped);
            });
        }
    }
    OnTap(view.Get(), *this, [this] { Close(); });
}

void PhotoCompare::Start() {
    ShowIf(view, false);
}

void PhotoCompare::Open(const plat::Picture& from) {
    CharacterMgr* roster = CharacterMgr::Instance.Get();
    const Character* visitor = roster ? roster->character.Get() : nullptr;
    // `neighbor` must be a valid index into characterInfos: with 20 entries, 0 to 19. Otherwise
    // the tap ends here, before any picture changes.
    if (!visitor || visitor->neighbor < 0 ||
        visitor->neighbor >= static_cast<int>(roster->characterInfos.size()))
        return;
    SetPicture(paperPhoto, from.Sprite());
    const CharacterInfo& registered = roster->characterInfos[static_cast<std::size_t>(visitor->neighbor)];
    SetPicture(registerPhoto, plat::Resources::Get().LoadSprite(registered.neighbor_Photo));
    ShowIf(view, true);
    PlayEffect(SoundClips::Folder);
}

void PhotoCompare::Close() {
    ShowIf(view, false);
    PlayEffect(SoundClips::Folder);
}

void PhotoCompare::RegisterType() {
    plat::Registry::Get()
        .Register<PhotoCompare>("PhotoCompare")
        .Field("idPhoto", &PhotoCompare::idPhoto)
        .Field("requestPhoto", &PhotoCompare::requestPhoto)
        .Field("view", &PhotoCompare::view)
        .Field("paperPhoto", &PhotoCompare::paperPhoto)
        .Field("registerPhoto", &PhotoCompare::registerPhoto)
        .Operation("Close", &PhotoCompare::Close);
}
