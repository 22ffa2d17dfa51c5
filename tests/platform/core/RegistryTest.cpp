/*
 * Checks what the registry does when a name is claimed twice: by a different C++ type, by the same
 * type again, or by a type that already has a name. Two classes called Door in separate namespaces
 * put distinct type_index values behind one string. Each test registers, then looks types up by
 * name and by type and reads the captured log to see which calls were refused.
 */
#include "platform/core/Registry.h"

#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "support/HeadlessFixture.h"

namespace plat {
namespace {

namespace first {
class Door : public Component {
  public:
    int open = 0;
};
}  // namespace first
namespace second {
class Door : public Component {
  public:
    int locked = 0;
};
class Window : public Component {};
}  // namespace second

using RegistryTest = testing::HeadlessFixture;

TEST_F(RegistryTest, ASecondTypeCannotTakeARegisteredNameAndTheFirstKeepsIt) {
    Registry& registry = Registry::Get();
    registry.Register<first::Door>("RegistryTest.Door").Field("open", &first::Door::open);
    // A refused registration must still return a builder that can be used, because Field is
    // chained straight onto it.
    registry.Register<second::Door>("RegistryTest.Door").Field("locked", &second::Door::locked);

    EXPECT_TRUE(log_.Contains(LogLevel::Error,
                              "Registry: the type name 'RegistryTest.Door' is taken by plat::(anonymous "
                              "namespace)::first::Door; plat::(anonymous namespace)::second::Door is not "
                              "registered"));
    const TypeInfo* door = registry.Find("RegistryTest.Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->type, std::type_index(typeid(first::Door)));
    EXPECT_NE(door->Field("open"), nullptr);
    EXPECT_EQ(door->Field("locked"), nullptr) << "the refused builder wrote into nothing that is found";
    // Lookup by type has to agree with lookup by name, so the refused type is absent from both.
    EXPECT_EQ(registry.Find<second::Door>(), nullptr);

    // A layout naming the type still builds the first one.
    SceneObject* object = SceneObject::Create("Door");
    ASSERT_TRUE(door->addTo);
    EXPECT_NE(dynamic_cast<first::Door*>(door->addTo(*object)), nullptr);
}

TEST_F(RegistryTest, RegisteringTheSameTypeAgainIsNoConflict) {
    Registry& registry = Registry::Get();
    registry.Register<second::Window>("RegistryTest.Window");
    registry.Register<second::Window>("RegistryTest.Window");
    EXPECT_TRUE(log_.Lines().empty());
    ASSERT_NE(registry.Find("RegistryTest.Window"), nullptr);
    EXPECT_EQ(registry.Find("RegistryTest.Window"), registry.Find<second::Window>());

    // Renaming onto another type's name is refused too; the type keeps the name it had.
    registry.Register<first::Door>("RegistryTest.Door");
    registry.Register<second::Window>("RegistryTest.Door");
    EXPECT_EQ(registry.Find("RegistryTest.Door")->type, std::type_index(typeid(first::Door)));
    EXPECT_EQ(registry.Find<second::Window>()->name, "RegistryTest.Window");
    // The log was empty after the repeated registration, so this single line comes from the
    // refused rename.
    EXPECT_EQ(log_.Lines().size(), 1u);
}

}  // namespace
}  // namespace plat
