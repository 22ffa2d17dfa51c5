#pragma once
#include <string>

#include "checkpoint/CheckpointFixture.h"
#include "checkpoint/desk/GameCanvas.h"
#include "checkpoint/dialog/DialogMgr.h"
#include "checkpoint/door/DoorControl.h"
#include "checkpoint/door/GameManager.h"
#include "checkpoint/guide/GuideMgr.h"
#include "checkpoint/roster/Character.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "checkpoint/services/SoundMgr.h"
#include "platform/data/Layout.h"
#include "platform/data/Prefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Rect.h"

// The real day scene with the packaged neighbours, on a store where the first-day walkthrough is
// already done, opened and past its guide texts.
class DayFixture : public CheckpointFixture {
  protected:
    static constexpr int kFramesPerSecond = 60;

    void OpenDay() {
        GuideMgr::guiding = false;
        plat::Prefs::Get().SetInt("FirstTime", 0);
        engine().LoadScene("Game");
        Step(3);  // loaded, started, and the first guide text up a frame later
        ASSERT_TRUE(DialogMgr::Instance && DialogMgr::Instance->content->ActiveSelf());
        Constant::Instance().isTest = false;
        ASSERT_TRUE(CharacterMgr::Instance && CharacterMgr::Instance->Ready())
            << CharacterMgr::Instance->tableError;
    }
    // Skips the guide texts and lets the opening sequence bring the first visitor to the window.
    void OpenDayToFirstVisitor() {
        OpenDay();
        DialogMgr::Instance->guideBtns->FindDeep("Skip")->GetComponent<plat::Button>()->Press();
        StepSeconds(2.0 + 2.1);
    }
    // Replaces whoever is at the door with neighbour n in person (variant -1) or his double, freshly
    // made as the roster makes visitors.
    Character* Send(int neighbor, int variant) {
        CharacterMgr& roster = *CharacterMgr::Instance;
        if (Character* old = roster.character.Get()) {
            plat::SceneObject::Destroy(&old->GameObject());
            Desk().obj_ID->SetActive(false);
            Desk().obj_Request->SetActive(false);
        }
        plat::SceneObject* made =
            plat::Layout::Instantiate(CharacterMgr::kVisitorLayout, roster.content.Get());
        Character* visitor = made->GetComponent<Character>();
        made->SetName("Character");
        visitor->Apply(*roster.TemplateOf({neighbor, variant, true}), neighbor, true);
        roster.character = visitor;
        return visitor;
    }
    // Sends the visitor and lets him reach the window (2 s walk).
    Character* SendToWindow(int neighbor, int variant) {
        Character* visitor = Send(neighbor, variant);
        StepSeconds(2.1);
        return visitor;
    }
    DoorControl& Door() { return *DoorControl::Instance; }
    GameCanvas& Desk() { return *GameCanvas::Instance; }
    DialogMgr& Dialog() { return *DialogMgr::Instance; }
    Character* Visitor() {
        return CharacterMgr::Instance ? CharacterMgr::Instance->character.Get() : nullptr;
    }
    void Panic(bool on) { Door().toggle_Panic->SetIsOn(on); }
    bool Shown(const plat::Handle<plat::SceneObject>& object) {
        return object && object->ActiveInHierarchy();
    }
    bool DialogShown() { return Shown(Dialog().content); }
    std::string DialogText() { return Dialog().dialog_Str; }
    void Continue() { Dialog().tipBtns->FindDeep("Continue")->GetComponent<plat::Button>()->Press(); }
};
