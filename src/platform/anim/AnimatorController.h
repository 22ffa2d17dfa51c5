#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Sprite.h"

namespace plat {

class SceneObject;

// How animators reach properties that other modules own (a UI rect's position and scale, a picture's
// sprite). The owning module installs the setters at start-up; tracks of a property without a setter
// are reported when their controller is assigned and do nothing.
class AnimationBindings {
  public:
    using VectorSetter = std::function<void(SceneObject&, Vec3)>;
    using SpriteSetter = std::function<void(SceneObject&, const SpritePtr&)>;

    static AnimationBindings& Get();

    VectorSetter position;
    VectorSetter scale;
    SpriteSetter picture;
};

enum class TrackProperty { Position, Scale, Picture, Active };

// Key frames of one property of one object (the animator's own object when the path is empty).
// Positions and scales blend linearly between keys; pictures and visibility hold until the next key.
struct AnimationTrack {
    TrackProperty property = TrackProperty::Position;
    std::string path;
    std::vector<float> times;  // increasing
    std::vector<Vec3> vectors;
    std::vector<SpritePtr> sprites;
    std::vector<bool> flags;
};

// At `time` of its clip, the animator calls the operation on every component of its object that has it.
struct AnimationEvent {
    float time = 0;
    std::string operation;
};

struct AnimationTransition {
    std::string trigger;
    int to = -1;
};

struct AnimationState {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // by time
    std::vector<AnimationTransition> transitions;
    int next = -1;  // state entered when a non-looping clip ends
};

// A parsed controller resource (JSON):
//   {"entry": "Idle",
//    "states": [{"name": "Walk", "length": 2, "loop": false, "next": "Idle",
//                "tracks": [{"path": "Body", "property": "position|scale|picture|active",
//                            "keys": [{"time": 0, "value": [0, 0]}, {"time": 2, "value": [300, 0]}]}],
//                "events": [{"time": 2, "call": "OnArrive"}],
//                "transitions": [{"trigger": "Out", "to": "Leave"}]}],
//    "anyState": [{"trigger": "Hide", "to": "Hidden"}]}
// Picture keys hold a sprite resource path as value, visibility keys true or false.
class AnimatorController {
  public:
    // Cached per path. Null when missing or malformed; a malformed one is logged with its file and the
    // JSON position of the fault.
    static std::shared_ptr<const AnimatorController> Load(std::string_view resourcePath);
    // `source` names the file in messages; `resourcePath` is what Load was given.
    static std::shared_ptr<const AnimatorController> Parse(const nlohmann::json& json,
                                                           const std::string& source,
                                                           std::string resourcePath = {});

    const std::string& Source() const { return source_; }
    const std::string& ResourcePath() const { return resourcePath_; }
    const std::vector<AnimationState>& States() const { return states_; }
    const std::vector<AnimationTransition>& AnyState() const { return anyState_; }
    int Entry() const { return entry_; }
    int FindState(std::string_view name) const;
    bool UsesTrigger(std::string_view trigger) const;
    std::size_t MaxTracks() const;

  private:
    std::string source_;
    std::string resourcePath_;
    std::vector<AnimationState> states_;
    std::vector<AnimationTransition> anyState_;
    int entry_ = 0;
};

}  // namespace plat
