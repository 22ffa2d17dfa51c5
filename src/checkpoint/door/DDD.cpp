/*
 * Ends the arrest interlude: puts its rect back to x = 0 at the same height, asks for the next
 * visitor and switches its own object off.
 */
#include "checkpoint/door/DDD.h"

#include "checkpoint/roster/CharacterMgr.h"
#include "platform/core/Registry.h"
#include "platform/ui/Rect.h"

void DDD::HideSelf() {
    if (plat::Rect* rect = plat::Rect::Of(GameObject())) {
        rect->SetAnchoredPosition({0, rect->AnchoredPosition().y});
    }
    if (CharacterMgr* roster = CharacterMgr::Instance.Get()) roster->Create_Character();
    GameObject().SetActive(false);
}

void DDD::RegisterType() {
    plat::Registry::Get().Register<DDD>("DDD").Operation("HideSelf", &DDD::HideSelf);
}
