#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphics.h"

namespace plat {
class Rect;
}

// The walkthrough's dimmed layer: the whole overlay dimmed, or a dimmed frame around an open hole over
// one control. Touches inside the hole reach the control below; every other touch stops here.
class GuideMask : public plat::MeshGraphic {
  public:
    plat::Handle<plat::Rect> _target;
    plat::Vec3 _targetMin;
    plat::Vec3 _targetMax;
    bool _canRefresh = true;
    plat::Handle<plat::Rect> _cacheTrans;

    void Awake() override;
    void Update() override;
    // Sets the control the hole opens over (none dims everything) and refreshes at once.
    void SetTarget(plat::Rect* target);
    bool HitTest(plat::Vec2 localPoint) const override;

    // How many times the mesh was built, so a refresh that changed nothing can be told apart.
    int MeshBuilds() const { return meshBuilds_; }

    static void RegisterType();

  protected:
    void PopulateMesh(std::vector<plat::MeshVertex>& vertices, std::vector<int>& triangles) const override;

  private:
    void Refresh();

    mutable int meshBuilds_ = 0;
};
