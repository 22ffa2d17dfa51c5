/*
 * Checks the order in which an Architecture starts its models and systems, and how commands and
 * events are delivered. The small types here write to a trace when they are initialised, so a test
 * can compare the whole order at once. The EventBus tests then change the set of handlers during a
 * delivery and between two sends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/arch/Architecture.h"
#include "platform/core/Engine.h"

using namespace plat;

namespace {

std::vector<std::string> g_trace;

struct Ping {
    int value = 0;
};

struct ModelA : IModel {
    void OnInit() override { g_trace.push_back("ModelA"); }
};
struct ModelB : IModel {
    void OnInit() override { g_trace.push_back("ModelB"); }
};
struct SystemA : ISystem {
    void OnInit() override {
        // The text depends on whether the model can be looked up, so the trace shows that models
        // are registered and started before this runs.
        g_trace.push_back(GetModel<ModelA>() ? "SystemA sees ModelA" : "SystemA alone");
    }
};
struct Later : ISystem {
    void OnInit() override { g_trace.push_back("Later"); }
};
struct Late : ISystem {
    void OnInit() override {
        // Recorded before the nested registration, so Late comes ahead of Later in the trace.
        g_trace.push_back("Late");
        GetArchitecture().RegisterSystem(std::make_unique<Later>());
    }
};
struct Bump : ICommand {
    // Not owned: the counter must outlive the command.
    int* counter;
    explicit Bump(int* c) : counter(c) {}
    void OnExecute() override {
        ++*counter;
        // Sent after the increment, so handlers see the new value.
        SendEvent(Ping{*counter});
    }
};

TEST(Architecture, ModelsThenSystemsInitOnceInRegistrationOrderAndLateOnesAtOnce) {
    g_trace.clear();
    Architecture arch;
    // The system is registered first on purpose; the models must still be started before it. The
    // second Init call must add nothing to the trace.
    arch.RegisterSystem(std::make_unique<SystemA>());
    arch.RegisterModel(std::make_unique<ModelA>());
    arch.RegisterModel(std::make_unique<ModelB>());
    EXPECT_TRUE(g_trace.empty());
    arch.Init();
    arch.Init();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"ModelA", "ModelB", "SystemA sees ModelA"}));
    // After Init, registering starts the member at once, including the one that Late registers
    // from inside its own OnInit.
    Late* late = arch.RegisterSystem(std::make_unique<Late>());
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"ModelA", "ModelB", "SystemA sees ModelA", "Late", "Later"}));
    EXPECT_EQ(arch.GetSystem<Late>(), late);  // not the member its OnInit registered
    EXPECT_NE(arch.GetSystem<Later>(), nullptr);
    EXPECT_EQ(arch.GetModel<Late>(), nullptr);
}

TEST(Architecture, CommandsRunOnceWhenSentAndEventsReachHandlersInOrder) {
    Architecture arch;
    arch.Init();
    std::vector<std::string> seen;
    arch.RegisterEvent<Ping>([&](const Ping& p) { seen.push_back("first " + std::to_string(p.value)); });
    arch.RegisterEvent<Ping>([&](const Ping& p) { seen.push_back("second " + std::to_string(p.value)); });
    int counter = 0;
    arch.SendCommand(Bump(&counter));
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "second 1"}));
}

TEST(EventBus, HandlersAddedOrRemovedDuringDeliveryTakeEffectForTheNextEvent) {
    EventBus bus;
    std::vector<std::string> seen;
    // Declared ahead of the first handler, which captures it by reference, and filled in only
    // after that handler is registered.
    Subscription second;
    bus.Register<Ping>([&](const Ping&) {
        seen.push_back("a");
        second.UnRegister();
        bus.Register<Ping>([&](const Ping&) { seen.push_back("added"); });
    });
    second = bus.Register<Ping>([&](const Ping&) { seen.push_back("b"); });
    // The first handler removes b before its turn, so b is skipped, while the handler it adds has
    // to wait.
    bus.Send(Ping{});
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
    seen.clear();
    // The first handler adds yet another handler during this event, but only the one from the
    // previous event is called.
    bus.Send(Ping{});
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "added"}));
}

TEST(EventBus, AHandlerTiedToAnObjectStopsTheMomentItIsDestroyed) {
    Engine engine;
    EventBus bus;
    int calls = 0;
    SceneObject* owner = SceneObject::Create("Owner");
    bus.Register<Ping>([&](const Ping&) { ++calls; }).UnRegisterWhenDestroyed(*owner);
    bus.Send(Ping{});
    SceneObject::Destroy(owner);  // not yet freed, but already gone for the bus
    bus.Send(Ping{});
    EXPECT_EQ(calls, 1);
    // The handler's entry is gone as well, not merely passed over.
    EXPECT_EQ(bus.HandlerCount(), 0u);
}

}  // namespace
