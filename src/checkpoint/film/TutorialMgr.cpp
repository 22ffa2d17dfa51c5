/*
 * Plays the instruction film, from countdown through captions to the game scene. Countdown and
 * StepTool drive it from outside: both find the film through its instance and call Next_Step,
 * which raises `stepIndex` and starts Show_Step to bring the screen in line a frame later.
 * Show_Content then picks the caption and its picture and starts the typing task. StepTool watches
 * that task through Typing() and begins its hold time only when it has ended. Two small components
 * at the end keep the skip button's state in the preferences.
 */
#include "checkpoint/film/TutorialMgr.h"

#include "checkpoint/services/Effects.h"
#include "checkpoint/services/GameText.h"
#include "checkpoint/services/SceneFlow.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/data/LayoutCodecs.h"
#include "platform/data/Prefs.h"
#include "platform/ui/FontService.h"
#include "platform/ui/ViewSetters.h"

namespace {

// Indexed by `stepIndex`, so the seventeen entries fill steps 0 to 16 and kLeaveStep is 17. An
// eighteenth caption would never show unless kLeaveStep grew with it.
const std::vector<std::string> kCaptions = {
    "该短片由Z.O.D.部门制作，具有警示意义",
    "你好，如果你正在看这部短片，那就说明你是大楼里新的门卫",
    "你的工作是判断想要进入大楼的人是否是伪人",
    "总所周知，伪人有能力变成另一个人并模仿他们",
    "但有些人不太擅长，可能会存在一些破绽",
    "你必须密切注意你邻居的外貌特征",
    "另外，记得为每个邻居填写检查表",
    "你不能错过任何细节，因为这关乎着你和邻居的生死存亡",
    "这是你办公室的结构，现在我们来解释一些它们的作用",
    "这里是安全窗口，不要忘记仔细观察每一个靠近的人",
    "在右边有一个文件夹，里面有各个楼层邻居的所有信息",
    "填写检查单，检查单就在你前面的桌上",
    "从这个窗口接收递交的文件",
    "如果你确定这个人不是伪人，那就按这个按钮让他进入大楼",
    "如果你确定这个人是伪人，请按下紧急按钮并报警",
    "使用你面前的电话，可与Z.O.D.或者楼层人员联系",
    "你的工作很重要，所以一定要做好",
};

}  // namespace

// ---- TutorialMgr

void TutorialMgr::Awake() {
    ClaimInstance(SecondCopy::TakesOver);
    // Captions authored in the scene win; the built-in list fills in only when there are none.
    if (tutorials.empty()) tutorials = kCaptions;
}

void TutorialMgr::Start() {
    // `stepIndex` is a registered field, so it is set back here whatever value it was given. The
    // Show_Step started below then takes the countdown branch.
    stepIndex = -1;
    ShowIf(steps, false);
    StartTask(Show_Step(), "Show_Step");
    PlayMusic(MusicClips::Menu);
}

void TutorialMgr::Next_Step() {
    ++stepIndex;
    StartTask(Show_Step(), "Show_Step");
}

// `stepIndex` is read after the frame's wait, so the task shows the step that is current then, not
// the one it was started for.
plat::Task TutorialMgr::Show_Step() {
    co_await plat::WaitFrame{};
    ShowIf(countdown, false);
    if (stepIndex < 0) {
        ShowIf(content, false);
        ShowIf(countdown, true);
    } else if (stepIndex >= kLeaveStep) {
        SceneFlow::LoadThroughLoading(SceneFlow::kGame);
    } else {
        ShowIf(steps, true);
        Show_Content();
    }
}

void TutorialMgr::Show_Content() {
    ShowIf(content, true);
    // Show_Content can also be called as an operation, so the index is checked here too. With ten
    // authored captions, steps 10 to 16 stop at this line and leave the last text and picture in
    // place.
    if (stepIndex < 0 || stepIndex >= static_cast<int>(tutorials.size())) return;
    tutorialStr = tutorials[static_cast<std::size_t>(stepIndex)];
    ShowStepPicture();
    // A caption still typing stops first, so nothing of it is shown after the new one starts.
    StopTask(typewriter_);
    typewriter_ = StartTask(ShowContent(GameText::Translated(tutorialStr)), "ShowContent");
}

// Needs a `stepIndex` of 0 or more, which Show_Content has checked. A step beyond the list has no
// current picture, so all of them are hidden.
void TutorialMgr::ShowStepPicture() {
    if (stepPictures.empty()) return;
    const plat::SceneObject* current = stepIndex < static_cast<int>(stepPictures.size())
                                           ? stepPictures[static_cast<std::size_t>(stepIndex)].Get()
                                           : nullptr;
    // Objects are compared, not positions: one object may stand at several positions, and hiding
    // by position would switch off the picture this step needs.
    for (const auto& picture : stepPictures) {
        if (picture.Get() != current) ShowIf(picture, false);
    }
    if (current) ShowIf(stepPictures[static_cast<std::size_t>(stepIndex)], true);
}

// The text is taken by value because the task outlives the call that passes it a temporary.
plat::Task TutorialMgr::ShowContent(std::string text) {
    plat::Label* label = content_Text.Get();
    if (!label) co_return;
    label->SetText({});
    std::string shown;
    // NextCodePoint moves `i`, so the loop has no step of its own. A Chinese character takes three
    // bytes in UTF-8: `i` goes from 0 to 3 and those bytes are added together, never a broken part
    // of one.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        plat::NextCodePoint(text, i);
        shown.append(text, start, i - start);
        // Goes through the handle and not `label`, since the label may be gone after a wait.
        SetText(content_Text, shown);
        co_await plat::WaitRealSeconds{waitSecond};
    }
}

bool TutorialMgr::Typing() const {
    return plat::Engine::Current().Tasks().IsRunning(typewriter_);
}

void TutorialMgr::Click_Skip() {
    PlayEffect(SoundClips::Select);
    SceneFlow::LoadThroughLoading(SceneFlow::kGame);
}

// ---- Countdown

void Countdown::Start() {
    index = 4;
    numberShownAt_ = plat::Time::RealNow();
    ShowNumber();
}

void Countdown::Update() {
    const double shownFor = plat::Time::RealNow() - numberShownAt_;
    // The tolerance lets a frame that lands a hair short of the second count. Timing restarts from
    // now, so a long frame gives one change, not several: a change at 1.2 s puts the next at 2.2
    // s.
    if (shownFor + plat::kTimeTolerance >= kSecondsPerNumber) {
        numberShownAt_ = plat::Time::RealNow();
        Next();
    }
    if (plat::Picture* hand = sweep.Get()) {
        hand->SetFillAmount(static_cast<float>((plat::Time::RealNow() - numberShownAt_) / kSecondsPerNumber));
    }
}

void Countdown::Next() {
    if (index == 0) {
        TutorialMgr* tutorial = TutorialMgr::Instance.Get();
        if (!tutorial) return;
        tutorial->Next_Step();
        // Hidden at once, not left to Show_Step a frame later: `index` stays 0, and another call
        // to Next would move the film on again.
        ShowIf(tutorial->countdown, false);
        return;
    }
    --index;
    ShowNumber();
    PlayEffect(SoundClips::Countdown);
}

void Countdown::ShowNumber() {
    plat::Picture* picture = numImg.Get();
    // `imgs` is ordered by number, so imgs[4] comes first. A missing entry keeps the previous
    // picture while the count goes on.
    if (picture && index >= 0 && index < static_cast<int>(imgs.size())) {
        picture->SetSprite(imgs[static_cast<std::size_t>(index)]);
    }
}

// ---- StepTool

void StepTool::Start() {
    if (plat::Button* button = GetComponent<plat::Button>()) button->OnClick().Add([this] { Next(); });
}

void StepTool::Update() {
    const TutorialMgr* tutorial = TutorialMgr::Instance.Get();
    // Time counts only while a caption stands complete; during the countdown, typing or leaving it
    // is held at zero.
    const bool captionShown = tutorial && tutorial->stepIndex >= 0 &&
                              tutorial->stepIndex < TutorialMgr::kLeaveStep && !tutorial->Typing();
    if (!captionShown) {
        shownFor_ = 0;
        return;
    }
    shownFor_ += plat::Time::RealDelta();
    if (shownFor_ + static_cast<float>(plat::kTimeTolerance) >= holdSeconds) Next();
}

// Works during typing too: Show_Content stops the unfinished caption. The timer is cleared here
// because Typing() stays false until the next caption's task starts, and the old time would
// otherwise skip that caption.
void StepTool::Next() {
    shownFor_ = 0;
    if (TutorialMgr* tutorial = TutorialMgr::Instance.Get()) tutorial->Next_Step();
}

// ---- the skip button's keepers

void hidden::Start() {
    if (plat::Button* button = skipButton.Get()) {
        button->GameObject().SetActive(plat::Prefs::Get().GetInt(kKey, 0) != 0);
    }
}

void hidden::ShowButton() {
    // The store writes through to disk on every change.
    plat::Prefs::Get().SetInt(kKey, 1);
    if (plat::Button* button = skipButton.Get()) button->GameObject().SetActive(true);
}

void SkipDataStore::Start() {
    if (plat::Prefs::Get().GetInt(kKey, 0) == 1) {
        ShowIf(skipBtn, true);
    } else {
        // Stored when the first visit starts, so a film left halfway counts as seen. The button
        // itself keeps its authored state this time.
        plat::Prefs::Get().SetInt(kKey, 1);
    }
}

void RegisterFilmTypes() {
    plat::Registry& registry = plat::Registry::Get();
    registry.Register<TutorialMgr>("TutorialMgr")
        .Field("countdown", &TutorialMgr::countdown)
        .Field("steps", &TutorialMgr::steps)
        .Field("content", &TutorialMgr::content)
        .Field("content_Text", &TutorialMgr::content_Text)
        .Field("tutorials", &TutorialMgr::tutorials)
        .Field("tutorialStr", &TutorialMgr::tutorialStr)
        .Field("stepIndex", &TutorialMgr::stepIndex)
        .Field("waitSecond", &TutorialMgr::waitSecond)
        .Field("stepPictures", &TutorialMgr::stepPictures)
        .ReadOnly("typing", [](const TutorialMgr& t) { return t.Typing(); })
        .Operation("Next_Step", &TutorialMgr::Next_Step)
        .Operation("Click_Skip", &TutorialMgr::Click_Skip)
        .Operation("Show_Content", &TutorialMgr::Show_Content);
    // `index` is open to the registry, but Countdown::Start sets it to 4 again.
    registry.Register<Countdown>("Countdown")
        .Field("imgs", &Countdown::imgs)
        .Field("numImg", &Countdown::numImg)
        .Field("index", &Countdown::index)
        .Field("sweep", &Countdown::sweep)
        .Operation("Next", &Countdown::Next);
    registry.Register<StepTool>("StepTool")
        .Field("holdSeconds", &StepTool::holdSeconds)
        .Operation("Next", &StepTool::Next);
    registry.Register<hidden>("hidden")
        .Field("skipButton", &hidden::skipButton)
        .Operation("ShowButton", &hidden::ShowButton);
    registry.Register<SkipDataStore>("SkipDataStore").Field("skipBtn", &SkipDataStore::skipBtn);
}
