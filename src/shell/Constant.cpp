/*
 * Answers the shell's questions about the channel and forwards its requests to the host. Instance
 * finds or builds the one shared object, and every operation first checks ReachesHost: in test
 * mode the getters return fixed answers and most actions do nothing, otherwise the call goes to
 * the host by name. A rewarded video is the one request with a later answer, so its callback is
 * left with RewardNode.
 */
#include "shell/Constant.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/KnownInstance.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/host/ChannelHost.h"
#include "shell/RewardNode.h"

namespace {

// A static inside the function is built on first use, so a handler can be installed however early
// that happens.
std::function<void()>& QuitHandler() {
    static std::function<void()> quit;
    return quit;
}

plat::ChannelHost& Host() {
    return plat::ChannelHost::Get();
}

}  // namespace

Constant* Constant::Existing() {
    return plat::FindKnown(sInstance);
}

Constant& Constant::Instance() {
    if (Constant* existing = Existing()) return *existing;
    Constant* made = nullptr;
    if (plat::SceneObject* object = plat::SceneObject::Instantiate(kTemplate)) {
        object->SetName(kObjectName);
        made = object->GetComponent<Constant>();
        // A layout without the component still yields a working instance, though with default
        // settings, which means test mode on and no service address.
        if (!made) {
            plat::Log::Error(std::string("Constant: the layout ") + kTemplate +
                             " holds no Constant; using the defaults");
            made = object->AddComponent<Constant>();
        }
    } else {
        made = plat::SceneObject::Create(kObjectName)->AddComponent<Constant>();
    }
    // Recorded here as well as in Awake, so the next call finds this object even if its Awake has
    // not run yet.
    sInstance = made;
    return *made;
}

void Constant::SetQuitHandler(std::function<void()> quit) {
    QuitHandler() = std::move(quit);
}

void Constant::Awake() {
    // The first instance to wake keeps the place; a second one does not displace it.
    if (!sInstance) sInstance = this;
}

std::string Constant::getChannel() {
    if (!ReachesHost()) return "none";
    // The host is asked on every call. The field just records the last answer, so in test mode it
    // can still read "xiaomi" while this method returns "none".
    sChannel = Host().CallString("getChannel");
    return sChannel;
}

bool Constant::getReward() {
    if (!ReachesHost()) return false;
    bReward = Host().CallBool("getReward");
    return bReward;
}

int Constant::getAge() {
    if (!ReachesHost()) return 18;
    nAge = Host().CallInt("getAge");
    return nAge;
}

std::string Constant::getRuanZhu() {
    if (!ReachesHost()) return "";
    return Host().CallString("getRuanZhu");
}

void Constant::openVideo(std::function<void()> callback) {
    if (!ReachesHost()) {
        if (callback) callback();
        return;
    }
    // Stored before the host is called, so a host that reports the video during that call finds
    // the new callback and not an earlier one.
    RewardNode::KeepCallback(std::move(callback));
    Host().Call("openVideo");
}

void Constant::changeState(int code) {
    if (ReachesHost()) Host().Call("changeState", {code});
}

void Constant::showTip(const std::string& text) {
    if (ReachesHost()) Host().Call("showTip", {text});
}

void Constant::moreGame() {
    if (ReachesHost()) Host().Call("moreGame");
}

void Constant::clickYS() {
    if (ReachesHost()) Host().Call("clickYS");
}

void Constant::clickKF() {
    if (!ReachesHost()) return;
    if (serviceAddress.empty()) {
        // An empty dialog helps nobody; the address belongs in the Constant's layout.
        plat::Log::Warning("Constant: no customer-service address is set (field serviceAddress of " +
                           GameObject().Path() + ")");
        return;
    }
    Host().Call("openDialog", {std::string("客服邮箱"), serviceAddress});
}

void Constant::exit() {
    if (ReachesHost()) {
        Host().Call("exit");
        return;
    }
    // Test mode quits through the installed handler; an empty std::function would throw if called,
    // hence the check.
    if (QuitHandler()) {
        QuitHandler()();
    } else {
        plat::Log::Info("Constant: exit asked for, but nothing is installed to quit");
    }
}

void Constant::RegisterType() {
    plat::Registry::Get()
        .Register<Constant>("Constant")
        .Field("isTest", &Constant::isTest)
        .Field("sChannel", &Constant::sChannel)
        .Field("bReward", &Constant::bReward)
        .Field("nAge", &Constant::nAge)
        .Field("serviceAddress", &Constant::serviceAddress)
        .Operation("moreGame", &Constant::moreGame)
        .Operation("clickYS", &Constant::clickYS)
        .Operation("clickKF", &Constant::clickKF)
        .Operation("exit", &Constant::exit);
}
