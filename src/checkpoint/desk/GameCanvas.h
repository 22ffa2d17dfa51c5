/*
 * Declares the desk component, which other code reaches through its single instance. Its handles
 * are exposed for registration under their own names, and an empty one makes the step that needs
 * it do nothing. The public methods serve button clicks and calls from outside, while the task,
 * the event listening and the bar drawing stay private.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Task.h"

namespace plat {
class Animator;
class Label;
class Picture;
class Slider;
}  // namespace plat

// The guard's desk: the papers and views the player opens and closes, the escape counter, the
// result screen with the album progress, and the router every desk button passes its name to.
class GameCanvas : public plat::Component, public plat::SingleInstance<GameCanvas> {
  public:
    // One step is one percent, so a full bar takes at least 100 x 0.015 = 1.5 seconds.
    static constexpr float kProgressStepSeconds = 0.015f;
    // Must cover the paused view's "Hide" animation, since the view is switched off when this time
    // is up.
    static constexpr float kResumeSeconds = 0.3f;
    static constexpr const char* kPhoneText = "暂停无法拨通";

    // Takes goalbutton's place once the video opened by ViewObjectives has been watched.
    plat::Handle<plat::SceneObject> goalpanel;
    plat::Handle<plat::SceneObject> goalbutton;
    // Takes wrbutton's place in the same way, through querycondition.
    plat::Handle<plat::SceneObject> wrcount;
    plat::Handle<plat::SceneObject> wrbutton;
    // Held by its animator because pausing and resuming drive animations; the object itself is
    // reached through GameObject().
    plat::Handle<plat::Animator> view_Paused;
    plat::Handle<plat::SceneObject> view_Info;
    plat::Handle<plat::SceneObject> view_Request;
    plat::Handle<plat::SceneObject> view_ID;
    plat::Handle<plat::SceneObject> view_Todays;
    plat::Handle<plat::SceneObject> view_Checklist;
    plat::Handle<plat::SceneObject> view_Phone;
    plat::Handle<plat::SceneObject> view_Photos;
    plat::Handle<plat::SceneObject> view_NewPhoto;
    plat::Handle<plat::SceneObject> view_Result;
    plat::Handle<plat::SceneObject> obj_Pause;
    plat::Handle<plat::SceneObject> obj_Request;
    plat::Handle<plat::SceneObject> obj_ID;
    // Trades places with view_Todays: opening the list hides this, closing it shows it again.
    plat::Handle<plat::SceneObject> obj_Today;
    plat::Handle<plat::Slider> soundSlider;
    plat::Handle<plat::Slider> musicSlider;
    plat::Handle<plat::Label> escapeCount;
    plat::Handle<plat::Label> capture_Text;
    plat::Handle<plat::Label> escape_Text;
    plat::Handle<plat::Label> wrong_Text;
    plat::Handle<plat::Label> score_Text;
    plat::Handle<plat::SceneObject> progress;
    plat::Handle<plat::Picture> progressFill;
    plat::Handle<plat::Label> progressText;
    plat::Handle<plat::Picture> photoIcon;

    void Awake() override;
    void Start() override;

    void Button_Click(const std::string& name);
    void Play_Folder();
    void PlaySound();
    void Changed_Sound();
    void Changed_Music();
    void Update_EscapeInfo();
    void SetResult(const std::string& str1, const std::string& str2, const std::string& str3,
                   const std::string& str4);
    void SetProgress();
    void querycondition();
    void ViewObjectives();
    void HidePaused();
    // The views the player has open, by field name (for the driver's dump).
    std::vector<std::string> OpenViews() const;

    static void RegisterType();

  private:
    // Started by SetProgress under the name "Progressing", the same name it uses to stop an
    // earlier run.
    plat::Task Progressing();
    void ListenToTheDay();
    void ShowProgress(int value);
};
