#pragma once
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"
#include "platform/ui/Rect.h"
#include "support/HeadlessFixture.h"

using plat::testing::ExpectNear;

// The headless fixture with one canvas at the reference size, and helpers to build rects.
class UiFixture : public plat::testing::HeadlessFixture {
  protected:
    UiFixture() {
        canvasObject_ = plat::SceneObject::Create("Canvas");
        canvas_ = canvasObject_->AddComponent<plat::Canvas>();
    }

    // A centred rect of the given size and position (pivot and anchors at the middle).
    plat::Rect* MakeRect(const char* name, plat::SceneObject* parent, plat::Vec2 position, plat::Vec2 size) {
        plat::SceneObject* o = plat::SceneObject::Create(name, parent ? parent : canvasObject_);
        plat::Rect* r = o->AddComponent<plat::Rect>();
        r->SetAnchoredPosition(position);
        r->SetSizeDelta(size);
        return r;
    }
    plat::Picture* MakePicture(const char* name, plat::SceneObject* parent, plat::Vec2 position,
                               plat::Vec2 size) {
        return MakeRect(name, parent, position, size)->GameObject().AddComponent<plat::Picture>();
    }

    plat::SceneObject* canvasObject_ = nullptr;
    plat::Canvas* canvas_ = nullptr;
};

// World point of the reference space -> window point, for the current screen size.
inline plat::Vec2 Screen(plat::Vec2 world) {
    return plat::Canvas::WorldToScreen(world);
}
