/*
 * Builds animator controllers from JSON and answers lookups on them. Load goes through the
 * resource cache to Parse, which first collects the state names and then fills in tracks, events
 * and transitions, turning names into state indexes. The helpers report a fault by throwing it
 * with its place in the document, and Parse turns that into one log line and a null result. What
 * Parse checks and sorts here, such as key order and event order, the animator relies on while
 * playing without checking it again.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <optional>

#include "platform/core/Log.h"
#include "platform/data/Resources.h"

namespace plat {

// One instance for the whole program, made at the first call. It is handed out by mutable
// reference, so a setter installed through it is the one animators use.
AnimationBindings& AnimationBindings::Get() {
    static AnimationBindings bindings;
    return bindings;
}

namespace {

using nlohmann::json;

// A fault in a controller, at a JSON pointer such as /states/1/tracks/0/keys/2/time.
struct ControllerError {
    std::string where;
    std::string what;
};

// Keys go in without JSON pointer escaping, which is enough for the fixed names used here: none
// contains a slash or a tilde.
std::string At(const std::string& base, std::string_view key) {
    return base + "/" + std::string(key);
}
std::string At(const std::string& base, std::size_t index) {
    return base + "/" + std::to_string(index);
}

// Never returns, so the helpers need no error result. The type thrown is not a std::exception;
// Parse has its own handler for it, and these helpers must run inside that try block.
[[noreturn]] void Fail(std::string where, std::string what) {
    throw ControllerError{std::move(where), std::move(what)};
}

// The result refers into the caller's document and is valid only as long as that is. Callers check
// that they hold an object first, since a lookup in another kind of value would just report the
// key as missing.
const json& Require(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) Fail(where, std::string("missing \"") + key + "\"");
    return *it;
}

// A key written as null counts as present, so "next": null is an error and does not mean the
// default.
const json* Optional(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string Text(const json& value, const std::string& where) {
    if (!value.is_string() || value.get<std::string>().empty()) Fail(where, "expected a non-empty text");
    return value.get<std::string>();
}

float Seconds(const json& value, const std::string& where) {
    if (!value.is_number() || value.get<double>() < 0) Fail(where, "expected a time of 0 seconds or more");
    return value.get<float>();
}

const json& Array(const json& value, const std::string& where) {
    if (!value.is_array()) Fail(where, "expected a list");
    return value;
}

// Two numbers take the given depth: [2, 3] becomes (2, 3, 0) for a position and (2, 3, 1) for a
// scale, where a depth of 0 would flatten the object.
Vec3 Vector(const json& value, const std::string& where, float defaultZ) {
    if (!value.is_array() || value.size() < 2 || value.size() > 3 ||
        !std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number(); })) {
        Fail(where, "expected [x, y] or [x, y, z]");
    }
    return {value[0].get<float>(), value[1].get<float>(),
            value.size() == 3 ? value[2].get<float>() : defaultZ};
}

TrackProperty Property(const json& value, const std::string& where) {
    const std::string name = Text(value, where);
    if (name == "position") return TrackProperty::Position;
    if (name == "scale") return TrackProperty::Scale;
    if (name == "picture") return TrackProperty::Picture;
    if (name == "active") return TrackProperty::Active;
    Fail(where, "unknown property \"" + name + "\" (position, scale, picture or active)");
}

// Each key adds one time and one entry to the value list that fits the property, so a single index
// reaches both. The property is therefore read before the keys. At least one key is required,
// because Apply reads key 0 even when the clip time lies before it.
AnimationTrack ParseTrack(const json& j, const std::string& where) {
    if (!j.is_object()) Fail(where, "expected a track object");
    AnimationTrack track;
    if (const json* path = Optional(j, "path")) {
        if (!path->is_string()) Fail(At(where, "path"), "expected a text");
        track.path = path->get<std::string>();
    }
    track.property = Property(Require(j, "property", where), At(where, "property"));
    const std::string keysAt = At(where, "keys");
    const json& keys = Array(Require(j, "keys", where), keysAt);
    if (keys.empty()) Fail(keysAt, "a track needs at least one key");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string keyAt = At(keysAt, i);
        if (!keys[i].is_object()) Fail(keyAt, "expected a key object");
        const float time = Seconds(Require(keys[i], "time", keyAt), At(keyAt, "time"));
        // Apply finds keys by binary search, which needs them in order. Equal times are allowed
        // and make a jump: with x 0 at time 0, x 1 at time 1 and x 5 also at time 1, the value
        // slides towards 1 and then snaps to 5.
        if (!track.times.empty() && time < track.times.back())
            Fail(At(keyAt, "time"), "keys must go forward in time");
        track.times.push_back(time);
        const json& value = Require(keys[i], "value", keyAt);
        const std::string valueAt = At(keyAt, "value");
        switch (track.property) {
            case TrackProperty::Position:
                track.vectors.push_back(Vector(value, valueAt, 0));
                break;
            case TrackProperty::Scale:
                track.vectors.push_back(Vector(value, valueAt, 1));
                break;
            case TrackProperty::Picture: {
                const std::string path = Text(value, valueAt);
                // Pictures load with the controller, so a missing one rejects the whole controller
                // here and not in the middle of a clip.
                SpritePtr sprite = Resources::Get().LoadSprite(path);
                if (!sprite) Fail(valueAt, "picture \"" + path + "\" not found");
                track.sprites.push_back(std::move(sprite));
                break;
            }
            case TrackProperty::Active:
                if (!value.is_boolean()) Fail(valueAt, "expected true or false");
                track.flags.push_back(value.get<bool>());
                break;
        }
    }
    return track;
}

// Needs the names of all states to be in the list already; an unknown name ends the parse.
int StateIndex(const std::vector<AnimationState>& states, const json& name, const std::string& where) {
    const std::string text = Text(name, where);
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == text) return static_cast<int>(i);
    }
    Fail(where, "unknown state \"" + text + "\"");
}

// Keeps the written order, which is also the priority: the animator takes the first transition
// whose trigger is set.
std::vector<AnimationTransition> ParseTransitions(const json& j, const std::vector<AnimationState>& states,
                                                  const std::string& where) {
    std::vector<AnimationTransition> out;
    Array(j, where);
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string at = At(where, i);
        if (!j[i].is_object()) Fail(at, "expected a transition object");
        AnimationTransition t;
        t.trigger = Text(Require(j[i], "trigger", at), At(at, "trigger"));
        t.to = StateIndex(states, Require(j[i], "to", at), At(at, "to"));
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace

// Gives a complete controller or null; on a fault the half-built one is dropped.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(const json& root,
                                                                    const std::string& source,
                                                                    std::string resourcePath) {
    auto controller = std::make_shared<AnimatorController>();
    controller->source_ = source;
    controller->resourcePath_ = std::move(resourcePath);
    try {
        if (!root.is_object()) Fail("", "expected an object");
        const json& states = Array(Require(root, "states", ""), "/states");
        if (states.empty()) Fail("/states", "a controller needs at least one state");
        auto& out = controller->states_;
        // Names first, so transitions may point at states further down.
        for (std::size_t i = 0; i < states.size(); ++i) {
            const std::string at = At("/states", i);
            if (!states[i].is_object()) Fail(at, "expected a state object");
            AnimationState state;
            state.name = Text(Require(states[i], "name", at), At(at, "name"));
            // FindState and StateIndex stop at the first match, so a second state of the same name
            // could not be reached by name.
            if (std::any_of(out.begin(), out.end(),
                            [&](const AnimationState& s) { return s.name == state.name; })) {
                Fail(At(at, "name"), "state \"" + state.name + "\" is defined twice");
            }
            out.push_back(std::move(state));
        }
        for (std::size_t i = 0; i < states.size(); ++i) {
            const json& j = states[i];
            const std::string at = At("/states", i);
            // The list reached its full size in the first pass, so this reference stays valid
            // while the state is filled in.
            AnimationState& state = out[i];
            float end = 0;
            if (const json* tracks = Optional(j, "tracks")) {
                Array(*tracks, At(at, "tracks"));
                for (std::size_t t = 0; t < tracks->size(); ++t) {
                    state.tracks.push_back(ParseTrack((*tracks)[t], At(At(at, "tracks"), t)));
                    // Keys are in time order and a track has at least one, so the last key exists
                    // and is the latest.
                    end = std::max(end, state.tracks.back().times.back());
                }
            }
            if (const json* events = Optional(j, "events")) {
                const std::string eventsAt = At(at, "events");
                Array(*events, eventsAt);
                for (std::size_t e = 0; e < events->size(); ++e) {
                    const std::string eventAt = At(eventsAt, e);
                    if (!(*events)[e].is_object()) Fail(eventAt, "expected an event object");
                    AnimationEvent event;
                    event.time = Seconds(Require((*events)[e], "time", eventAt), At(eventAt, "time"));
                    event.operation = Text(Require((*events)[e], "call", eventAt), At(eventAt, "call"));
                    end = std::max(end, event.time);
                    state.events.push_back(std::move(event));
                }
                // Events may be written in any order, but the animator stops at the first one that
                // is too late, so they must be sorted. The stable sort keeps events of equal time
                // in their written order.
                std::stable_sort(
                    state.events.begin(), state.events.end(),
                    [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
            }
            // Without a "length" the clip ends at its last key or event: a last key at 1 and an
            // event at 1.5 give 1.5. A state with none of these has length 0 and ends in the step
            // that first shows it.
            state.length = end;
            if (const json* length = Optional(j, "length")) {
                state.length = Seconds(*length, At(at, "length"));
                // A longer length is fine and holds the last values: a length of 2 with the last
                // key at 1.5 waits half a second. A shorter one would leave keys or events that
                // are never reached.
                if (state.length < end) Fail(At(at, "length"), "shorter than its last key or event");
            }
            if (const json* loop = Optional(j, "loop")) {
                if (!loop->is_boolean()) Fail(At(at, "loop"), "expected true or false");
                state.loop = loop->get<bool>();
            }
            // Followed only when the clip finishes, so a looping state with a length above 0 does
            // not use it.
            if (const json* next = Optional(j, "next")) state.next = StateIndex(out, *next, At(at, "next"));
            if (const json* transitions = Optional(j, "transitions")) {
                state.transitions = ParseTransitions(*transitions, out, At(at, "transitions"));
            }
        }
        if (const json* any = Optional(root, "anyState")) {
            controller->anyState_ = ParseTransitions(*any, out, "/anyState");
        }
        if (const json* entry = Optional(root, "entry"))
            controller->entry_ = StateIndex(out, *entry, "/entry");
    } catch (const ControllerError& e) {
        // The place is empty when the fault concerns the root, which is logged as "/".
        Log::Error("Animator controller " + source + " at " + (e.where.empty() ? "/" : e.where) + ": " +
                   e.what);
        return nullptr;
    } catch (const json::exception& e) {
        // Only number conversions are left to throw here (a value out of float range).
        Log::Error("Animator controller " + source + ": " + e.what());
        return nullptr;
    }
    return controller;
}

// The path serves as the cache key, so animators naming the same resource can share one
// controller. That works because it is constant once parsed, and the playing state is kept in each
// Animator.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view resourcePath) {
    const std::string key(resourcePath);
    return Resources::Get().GetOrLoad<const AnimatorController>(
        key, [&]() -> std::shared_ptr<const AnimatorController> {
            std::optional<nlohmann::json> json = Resources::Get().LoadJson(key);
            if (!json) return nullptr;  // the store has logged why
            // The file name is used only in messages, with the key standing in when no file is
            // found. The controller's own resource path is the key in both cases.
            std::optional<std::filesystem::path> file = Resources::Get().ResolveFile(key, {".json"});
            return Parse(*json, file ? file->string() : key, key);
        });
}

// Gives -1 for an unknown name, which callers must test before using it as an index.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Looks through the transitions of all states, not just the current one, so a trigger set ahead of
// the state that uses it counts as known.
bool AnimatorController::UsesTrigger(std::string_view trigger) const {
    auto uses = [&](const std::vector<AnimationTransition>& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const AnimationTransition& t) { return t.trigger == trigger; });
    };
    return uses(anyState_) || std::any_of(states_.begin(), states_.end(),
                                          [&](const AnimationState& s) { return uses(s.transitions); });
}

// The largest track count of a single state, not the sum: states with 2, 5 and 3 tracks give 5.
// One state plays at a time, so this is room enough for the animator's bindings.
std::size_t AnimatorController::MaxTracks() const {
    std::size_t most = 0;
    for (const AnimationState& s : states_) most = std::max(most, s.tracks.size());
    return most;
}

}  // namespace plat
