/*
 * Keeps an application's models and systems in two type-tagged lists and starts each one once
 * through OnInit. Add starts a newcomer itself if Init has already begun; otherwise Init reaches
 * it later. The constructor and destructor maintain a process-wide list of live instances.
 */
#include "platform/arch/Architecture.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace plat {

namespace {
// Being function-local, the list is built inside the first constructor that runs, so it exists in
// time for architectures with static storage and outlives them.
std::vector<Architecture*>& Registry() {
    static std::vector<Architecture*> all;
    return all;
}
}  // namespace

Architecture::Architecture() {
    Registry().push_back(this);
}

Architecture::~Architecture() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Architecture*>& Architecture::All() {
    return Registry();
}

ArchitectureMember* Architecture::Add(std::vector<Slot>& slots, std::unique_ptr<ArchitectureMember> object,
                                      const std::type_info& type) {
    // The rejected object is destroyed with its unique_ptr, so the caller must go on with the
    // returned pointer, which is the earlier object.
    if (Lookup(slots, type)) {
        Log::Warning(std::string("Architecture: a second ") + type.name() +
                     " was registered; the first one stays");
        return Lookup(slots, type);
    }
    object->SetArchitecture(this);
    ArchitectureMember* added = object.get();
    slots.push_back(Slot{std::type_index(type), std::move(object)});
    // Its OnInit may register more members behind it.
    if (initialized_) InitSlot(slots.back());
    return added;
}

ArchitectureMember* Architecture::Lookup(const std::vector<Slot>& slots, const std::type_info& type) {
    for (const Slot& s : slots) {
        if (s.type == std::type_index(type)) return s.object.get();
    }
    return nullptr;
}

void Architecture::InitSlot(Slot& slot) {
    if (slot.initialized) return;
    // Set before OnInit runs, because OnInit may grow the vector and leave slot dangling; nothing
    // touches slot after the call. The object itself is on the heap and does not move.
    slot.initialized = true;
    if (auto* model = dynamic_cast<IModel*>(slot.object.get())) {
        model->OnInit();
    } else if (auto* system = dynamic_cast<ISystem*>(slot.object.get())) {
        system->OnInit();
    }
}

void Architecture::Init() {
    if (initialized_) return;
    // Raised before the loops so that a member registered from an OnInit is started at once by
    // Add; the loops then skip it.
    initialized_ = true;
    // By index: an OnInit may register more members.
    for (std::size_t i = 0; i < models_.size(); ++i) InitSlot(models_[i]);
    for (std::size_t i = 0; i < systems_.size(); ++i) InitSlot(systems_[i]);
}

std::vector<Architecture::Member> Architecture::Members() const {
    std::vector<Member> out;
    for (const Slot& s : models_) out.push_back({s.type, s.object.get()});
    for (const Slot& s : systems_) out.push_back({s.type, s.object.get()});
    return out;
}

}  // namespace plat
