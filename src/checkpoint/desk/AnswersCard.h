#pragma once
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SingleInstance.h"

namespace plat {
class Label;
}
class Character;

// The visitor's answers of this visit, written on a card on the desk until he leaves: a spoken answer
// closes soon after it is typed, and the card keeps it to be read. One line per question, the latest
// answer to it; the card shows while the dialog box is closed, so it never sits under a line typing.
class AnswersCard : public plat::Component, public plat::SingleInstance<AnswersCard> {
  public:
    static constexpr int kQuestions = 4;

    plat::Handle<plat::SceneObject> card;
    plat::Handle<plat::Label> text;

    void Awake() override;
    void Update() override;
    // Keeps `answer` as the visitor's answer to question `question` (0 ID card, 1 looks, 2 request,
    // 3 today), in the player's language.
    void Keep(int question, const std::string& answer);
    // The kept answers, one a line, in question order.
    std::string Written() const;
    static void RegisterType();

  private:
    plat::Handle<Character> visitor_;
    std::array<std::string, kQuestions> answers_;
};
