/*
 * Keeps one translated answer per question for the visitor at the window and rebuilds the card's
 * text from them each frame. Keep stores an answer, and Update drops the lot when the roster's
 * character changes. Both compare against the same remembered visitor, so it does not matter which
 * of them notices a newcomer first.
 */
#include "checkpoint/desk/AnswersCard.h"

#include "checkpoint/dialog/DialogMgr.h"
#include "checkpoint/roster/Character.h"
#include "checkpoint/roster/CharacterMgr.h"
#include "checkpoint/services/GameText.h"
#include "platform/core/Registry.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ViewSetters.h"

void AnswersCard::Awake() {
    ClaimInstance(SecondCopy::TakesOver);
    ShowIf(card, false);
}

void AnswersCard::Update() {
    CharacterMgr* roster = CharacterMgr::Instance.Get();
    Character* now = roster ? roster->character.Get() : nullptr;
    // A new visitor, or none at the window: the last one's answers go with him.
    if (!now || now != visitor_.Get()) {
        visitor_ = now;
        answers_.fill({});
    }
    const std::string written = Written();
    const DialogMgr* dialog = DialogMgr::Instance.Get();
    const bool dialogOpen = dialog && dialog->content && dialog->content->ActiveSelf();
    // The label is written only when the text differs, so an unchanged card costs no new layout of
    // its text.
    if (plat::Label* label = text.Get(); label && label->Text() != written) label->SetText(written);
    ShowIf(card, !written.empty() && !dialogOpen);
}

void AnswersCard::Keep(int question, const std::string& answer) {
    if (question < 0 || question >= kQuestions) return;
    CharacterMgr* roster = CharacterMgr::Instance.Get();
    Character* now = roster ? roster->character.Get() : nullptr;
    if (!now) return;
    // An answer can arrive before Update has seen the new visitor. Remembering him here keeps the
    // next Update from wiping that answer.
    if (now != visitor_.Get()) {
        visitor_ = now;
        answers_.fill({});
    }
    answers_[static_cast<std::size_t>(question)] = GameText::Translated(answer);
}

std::string AnswersCard::Written() const {
    std::string out;
    for (const std::string& answer : answers_) {
        // Unasked questions leave no blank line: answers to 0 and 2 alone give two lines.
        if (answer.empty()) continue;
        if (!out.empty()) out += '\n';
        out += answer;
    }
    return out;
}

void AnswersCard::RegisterType() {
    plat::Registry::Get()
        .Register<AnswersCard>("AnswersCard")
        .Field("card", &AnswersCard::card)
        .Field("text", &AnswersCard::text)
        .ReadOnly("written", [](const AnswersCard& c) { return c.Written(); });
}
