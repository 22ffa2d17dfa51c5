#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Task.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

// The instruction film before a day: a film-leader countdown, then seventeen captions typed one code
// point at a time over pictures of the guard's office, then the day through the loading screen.
// `stepIndex` only grows: -1 is the countdown, 0 ... 16 the captions, 17 leaves for the game.
class TutorialMgr : public plat::Component, public plat::SingleInstance<TutorialMgr> {
  public:
    static constexpr int kLeaveStep = 17;

    void Next_Step();
    void Click_Skip();
    void Show_Content();
    // Whether the current caption is still being typed.
    bool Typing() const;

    void Awake() override;
    void Start() override;

    plat::Handle<plat::SceneObject> countdown;
    plat::Handle<plat::SceneObject> steps;
    plat::Handle<plat::SceneObject> content;
    plat::Handle<plat::Label> content_Text;
    std::vector<std::string> tutorials;
    std::string tutorialStr;
    int stepIndex = -1;
    float waitSecond = 0.075f;
    // The picture behind each caption, by step (one object may serve several steps); all of them
    // are children of `steps`.
    std::vector<plat::Handle<plat::SceneObject>> stepPictures;

  private:
    plat::Task Show_Step();
    plat::Task ShowContent(std::string text);
    void ShowStepPicture();
    plat::TaskHandle typewriter_;
};

// The film-leader countdown: pictures 4 ... 0, one a second of real time, with a tick on each of the
// four changes; the fifth call moves the film on to its first caption. `sweep`, when authored, fills
// round once a second like a leader's hand.
class Countdown : public plat::Component {
  public:
    static constexpr float kSecondsPerNumber = 1.0f;

    void Next();

    void Start() override;
    void Update() override;

    std::vector<plat::SpritePtr> imgs;
    plat::Handle<plat::Picture> numImg;
    int index = 4;
    plat::Handle<plat::Picture> sweep;

  private:
    void ShowNumber();
    double numberShownAt_ = 0;  // real time
};

// Moves the film on: a tap on its button, or by itself once the caption has been fully shown for
// `holdSeconds` of real time.
class StepTool : public plat::Component {
  public:
    void Next();

    void Start() override;
    void Update() override;

    float holdSeconds = 1.6f;

  private:
    float shownFor_ = 0;
};

// Hides the skip button until a scene event reveals it for good ("SkipButtonState").
class hidden : public plat::Component {
  public:
    static constexpr const char* kKey = "SkipButtonState";

    void ShowButton();

    void Start() override;

    plat::Handle<plat::Button> skipButton;
};

// Shows the skip button from the second visit of the film on ("skipData").
class SkipDataStore : public plat::Component {
  public:
    static constexpr const char* kKey = "skipData";

    void Start() override;

    plat::Handle<plat::SceneObject> skipBtn;
};

// Makes the film's types known to the registry.
void RegisterFilmTypes();
