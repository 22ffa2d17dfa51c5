/*
 * Ties models, systems and commands to one owner that finds them by C++ type and carries events
 * between them. An ArchitectureMember holds a back pointer and forwards its requests to that
 * Architecture. The pointer is set on registration for models and systems, and just before
 * execution for commands. The register and get templates reduce to untyped Add and Lookup calls
 * keyed by typeid.
 */
#pragma once
#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/arch/EventBus.h"

namespace plat {

class Architecture;

// Shared by models, systems and commands: reach the architecture they belong to.
class ArchitectureMember {
  public:
    virtual ~ArchitectureMember() = default;
    // Needs SetArchitecture to have been called first; a member's own constructor runs too early
    // to use this or the helpers below.
    Architecture& GetArchitecture() const { return *architecture_; }
    void SetArchitecture(Architecture* architecture) { architecture_ = architecture; }

    template <class T>
    T* GetModel() const;
    template <class T>
    T* GetSystem() const;
    template <class E>
    void SendEvent(const E& event = {}) const;
    template <class E>
    Subscription RegisterEvent(std::function<void(const E&)> handler) const;
    template <class C>
    void SendCommand(C command) const;

  private:
    Architecture* architecture_ = nullptr;
};

class IModel : public ArchitectureMember {
  public:
    virtual void OnInit() = 0;
};

class ISystem : public ArchitectureMember {
  public:
    virtual void OnInit() = 0;
};

class ICommand : public ArchitectureMember {
  public:
    virtual void OnExecute() = 0;
};

// One application's models and systems, found by type. Init() initialises models, then systems,
// once each, in registration order; anything registered after Init() is initialised at once.
class Architecture {
  public:
    Architecture();
    virtual ~Architecture();
    // The members and the process-wide list hold raw pointers to this object, so it has to keep
    // its address; with these deleted it cannot be moved either.
    Architecture(const Architecture&) = delete;
    Architecture& operator=(const Architecture&) = delete;

    template <class T>
    T* RegisterModel(std::unique_ptr<T> model) {
        // The key is the static type T, not the object's dynamic type: a derived object registered
        // with T as its base is found by asking for the base, not for the derived class. The
        // static_cast relies on entries under T's key having been added as T.
        return static_cast<T*>(Add(models_, std::move(model), typeid(T)));
    }
    template <class T>
    T* RegisterSystem(std::unique_ptr<T> system) {
        return static_cast<T*>(Add(systems_, std::move(system), typeid(T)));
    }
    template <class T>
    T* GetModel() const {
        // Null when nothing was registered as T. During Init this can return a model whose own
        // OnInit is still to come.
        return static_cast<T*>(Lookup(models_, typeid(T)));
    }
    template <class T>
    T* GetSystem() const {
        return static_cast<T*>(Lookup(systems_, typeid(T)));
    }

    void Init();
    bool Initialized() const { return initialized_; }

    template <class C>
    void SendCommand(C command) {
        // The back pointer comes first because OnExecute may use it. The command is this call's
        // own value and is gone when SendCommand returns.
        command.SetArchitecture(this);
        command.OnExecute();
    }
    // Called without an argument, it sends a default-constructed E, and the caller must then name
    // E because it cannot be deduced.
    template <class E>
    void SendEvent(const E& event = {}) {
        events_.Send(event);
    }
    template <class E>
    Subscription RegisterEvent(std::function<void(const E&)> handler) {
        return events_.Register<E>(std::move(handler));
    }
    EventBus& Events() { return events_; }

    // For inspection: every model and system with its C++ type.
    struct Member {
        std::type_index type;
        ArchitectureMember* object;
    };
    std::vector<Member> Members() const;
    // Every architecture object alive in the process, oldest first.
    static const std::vector<Architecture*>& All();

  private:
    struct Slot {
        std::type_index type;
        std::unique_ptr<ArchitectureMember> object;
        bool initialized = false;
    };
    ArchitectureMember* Add(std::vector<Slot>& slots, std::unique_ptr<ArchitectureMember> object,
                            const std::type_info& type);
    static ArchitectureMember* Lookup(const std::vector<Slot>& slots, const std::type_info& type);
    static void InitSlot(Slot& slot);

    // Members are destroyed in reverse order: the bus first, then systems, then models. A system's
    // destructor can still reach the models, but neither kind can use the bus by then.
    std::vector<Slot> models_;
    std::vector<Slot> systems_;
    EventBus events_;
    bool initialized_ = false;
};

template <class T>
T* ArchitectureMember::GetModel() const {
    return architecture_->GetModel<T>();
}
template <class T>
T* ArchitectureMember::GetSystem() const {
    return architecture_->GetSystem<T>();
}
template <class E>
void ArchitectureMember::SendEvent(const E& event) const {
    architecture_->SendEvent<E>(event);
}
template <class E>
Subscription ArchitectureMember::RegisterEvent(std::function<void(const E&)> handler) const {
    return architecture_->RegisterEvent<E>(std::move(handler));
}
template <class C>
void ArchitectureMember::SendCommand(C command) const {
    architecture_->SendCommand(std::move(command));
}

}  // namespace plat
