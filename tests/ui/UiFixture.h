#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Input.h"
#include "platform/ui/Rect.h"

// A headless engine with one canvas at the reference size, and helpers to build rects and move the
// mouse through whole frames.
class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::Log::SetStderrEnabled(false);
        plat::RegisterUiTypes();
        plat::Input::Reset();
        plat::Canvas::SetScreenSize(plat::Canvas::kReferenceSize);
        engine_ = std::make_unique<plat::Engine>();
        canvasObject_ = plat::SceneObject::Create("Canvas");
        canvas_ = canvasObject_->AddComponent<plat::Canvas>();
    }
    void TearDown() override {
        engine_.reset();
        plat::Input::Reset();
        plat::Canvas::SetScreenSize(plat::Canvas::kReferenceSize);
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

    // One frame with the mouse at a window point, held or not.
    void Mouse(plat::Vec2 at, bool down) {
        plat::Input::SetMouse(at, down);
        engine_->StepFrames(1);
    }

    std::unique_ptr<plat::Engine> engine_;
    plat::SceneObject* canvasObject_ = nullptr;
    plat::Canvas* canvas_ = nullptr;
};

// World point of the reference space -> window point, for the current screen size.
inline plat::Vec2 Screen(plat::Vec2 world) {
    return plat::Canvas::WorldToScreen(world);
}

inline void ExpectNear(plat::Vec2 actual, plat::Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
}
