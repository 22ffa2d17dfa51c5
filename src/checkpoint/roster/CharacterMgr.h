#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checkpoint/roster/CharacterInfo.h"
#include "checkpoint/roster/NightTable.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SingleInstance.h"

namespace plat {
class Label;
}
class Character;

// Who comes to the door today: today's list and the neighbour list, drawn once per day, then one
// visitor at a time, real or doppelganger, copied from the neighbour table's templates.
class CharacterMgr : public plat::Component, public plat::SingleInstance<CharacterMgr> {
  public:
    static constexpr const char* kNeighbors = "Checkpoint/Data/Neighbors";
    static constexpr const char* kVisitorLayout = "Checkpoint/Game/Character";

    // The seed every day starts its draws from, when set (levels fix their day); otherwise a day goes
    // on with the run's random stream. Set by whoever opens the game scene; it holds until changed.
    static void SetDaySeed(std::optional<std::uint64_t> seed) { daySeed = seed; }
    static inline std::optional<std::uint64_t> daySeed;
    static constexpr const char* kNights = "Checkpoint/Data/Nights";
    // The challenge night the day is (1 … `nightCount`), or 0 for a normal day; set with the seed.
    static void SetNight(int level, int levels) {
        nightLevel = level;
        nightCount = levels;
    }
    static inline int nightLevel = 0;
    static inline int nightCount = 0;

    std::vector<CharacterInfo> characterInfos;
    std::vector<int> todaylist;
    std::vector<int> neighborList;
    plat::Handle<Character> character;
    plat::Handle<plat::SceneObject> content;
    // Where a broken neighbour table is explained to the player.
    plat::Handle<plat::SceneObject> errorView;
    plat::Handle<plat::Label> errorDetail;
    std::string tableError;
    // The night's rules, when the day is a challenge night.
    std::optional<Night> night;

    void Awake() override;
    void Start() override;

    void Create_Todaylist();
    void Create_Neighborlist();
    void Create_Character();
    void recognition();

    // One visitor's draw: neighbour n in person (variant -1) or his doppelganger variant (the day's
    // variants first, then the nights' own), and whether he is flagged on today's list.
    struct VisitorDraw {
        int neighbor = -1;
        int variant = -1;
        bool todays = false;
    };
    VisitorDraw DrawVisitor() const;
    const VisitorTemplate* TemplateOf(const VisitorDraw& draw) const;
    // Whether the day can be played (the neighbour table was read).
    bool Ready() const { return tableError.empty() && !characterInfos.empty(); }

    static void RegisterType();

  private:
    void LoadNight();
    int DrawVariant(int neighbor) const;
};
