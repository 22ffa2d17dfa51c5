/*
 * Switches a marker's picture and animator together from the guide state in DayModel, read each
 * time the component is enabled.
 */
#include "checkpoint/desk/Highlight.h"

#include "checkpoint/day/DayModel.h"
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphics.h"

void Highlight::OnEnable() {
    // A handle already set is kept; an empty one is filled from the same object.
    if (!image) image = GetComponent<plat::Picture>();
    if (!animation) animation = GetComponent<plat::Animator>();
    const DayModel& day = DayModel::current;
    // Step 3 lights while guide_Index is 3; the default -1 lights at any step.
    const bool lit = day.guiding && (step <= 0 || day.guide_Index == step);
    if (plat::Picture* picture = image.Get()) picture->SetEnabled(lit);
    if (plat::Animator* animator = animation.Get()) animator->SetEnabled(lit);
}

void Highlight::RegisterType() {
    plat::Registry::Get()
        .Register<Highlight>("Highlight")
        .Field("step", &Highlight::step)
        .Field("image", &Highlight::image)
        .Field("animation", &Highlight::animation);
}
