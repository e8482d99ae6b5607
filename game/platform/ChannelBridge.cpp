/*
 * Carries the game's requests to the channel host held in one process-wide slot and brings the
 * host's replies back as callbacks. openVideo and pay store their callback on Constant before
 * calling the host; the reply enters through RewardNode::OnHostMessage, which fires the matching
 * list of Constant::instance and does nothing when no Constant is registered. Where UseHost is
 * false, the callback runs directly and RewardNode takes no part.
 */
#include "game/platform/ChannelBridge.h"

#include "engine/core/BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"

using Lumora::Engine::Log;

namespace {
// Built on first use and returned by reference, so SetHost can replace the host in place. The slot
// is never null, which lets Host() dereference it unchecked.
std::shared_ptr<Lumora::Platform::IChannelHost>& HostSlot() {
    static std::shared_ptr<Lumora::Platform::IChannelHost> host = std::make_shared<Lumora::Platform::DesktopChannelHost>();
    return host;
}
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
// A callback that calls openVideo or pay clears the very list being walked, which would destroy
// the running function and break the loop. Empty callbacks are stored like others, hence the test.
void Fire(const Constant::CallbackList& list) {
    auto copy = list; // a listener may start a new request
    for (auto& f : copy)
        if (f) f();
}
} // namespace

namespace Lumora::Platform {

int DesktopChannelHost::CallInt(const std::string& method) { return method == "getAge" ? 18 : 0; }
bool DesktopChannelHost::CallBool(const std::string&) { return false; }
std::string DesktopChannelHost::CallString(const std::string& method) { return method == "getChannel" ? "none" : ""; }
// Replies arrive before this returns, so a caller must have stored its callback first. Other
// method names do nothing, and the arguments are ignored.
void DesktopChannelHost::Call(const std::string& method, const std::vector<HostArg>&) {
    if (method == "openVideo" && RewardNode::instance) RewardNode::instance->OnHostMessage("RewardSuccess");
    else if (method == "pay" && RewardNode::instance) RewardNode::instance->OnHostMessage("buySuccess");
    else if (method == "exit" && Constant::quitApplication) Constant::quitApplication();
}

} // namespace Lumora::Platform

Constant::Constant() {
    Log::Debug("Constant Start");
    if (!instance) instance = this;
}

Constant::~Constant() {
    // Destroying a second object must not unregister the first.
    if (instance == this) instance = nullptr;
}

void Constant::SetHost(std::shared_ptr<Lumora::Platform::IChannelHost> host) {
    HostSlot() = host ? std::move(host) : std::make_shared<Lumora::Platform::DesktopChannelHost>();
}
Lumora::Platform::IChannelHost& Constant::Host() { return *HostSlot(); }

bool Constant::UseHost() const { return !isTest && Lumora::Engine::BuildInfo::IsAndroid(); }

int Constant::getStatus() {
    Log::Debug("getStatus" + std::to_string(nStatus));
    if (isTest) return 0;
    if (UseHost()) nStatus = Host().CallInt("getStatus");
    return nStatus;
}

bool Constant::getAdProj() {
    Log::Debug(std::string("getAdProj") + TrueFalse(bAdProj));
    if (isTest) return false;
    if (UseHost()) bAdProj = Host().CallBool("getAdProj");
    return bAdProj;
}

bool Constant::getReward() {
    Log::Debug(std::string("getReward：") + TrueFalse(bReward));
    if (isTest) return false;
    if (UseHost()) bReward = Host().CallBool("getReward");
    return bReward;
}

bool Constant::getOrder() {
    Log::Debug(std::string("getOrder：") + TrueFalse(bOrder));
    if (isTest) return false;
    if (UseHost()) bOrder = Host().CallBool("getOrder");
    return bOrder;
}

std::string Constant::getChannel() {
    Log::Debug("getChannel：" + sChannel);
    if (isTest) return "none";
    if (UseHost()) sChannel = Host().CallString("getChannel");
    return sChannel;
}

// The log shows the stored field, not the result: with the start values, test mode logs 8 and
// returns 18. Outside test mode without a host the answer is 8; with one, its answer replaces the
// field.
int Constant::getAge() {
    Log::Debug("getAge：" + std::to_string(nAge));
    if (isTest) return 18;
    if (UseHost()) nAge = Host().CallInt("getAge");
    return nAge;
}

int Constant::getPlan() {
    Log::Debug("getPlan" + std::to_string(nPlan));
    if (isTest) return 0;
    if (UseHost()) nPlan = Host().CallInt("getPlan");
    return nPlan;
}

std::string Constant::getRuanZhu() {
    Log::Debug("getRuanZhu");
    if (isTest) return "";
    if (UseHost()) return Host().CallString("getRuanZhu");
    return kBuiltInRightsHolder;
}

void Constant::exit() {
    Log::Debug("exit");
    if (isTest) {
        // Calling an empty std::function would throw, so an unset quit handler is skipped.
        if (quitApplication) quitApplication();
        return;
    }
    if (UseHost()) Host().Call("exit");
}

void Constant::moreGame() {
    Log::Debug("moreGame");
    if (UseHost()) Host().Call("moreGame");
}

void Constant::clickYS() {
    if (isTest) return;
    Log::Debug("clickYS");
    if (UseHost()) Host().Call("clickYS");
}

void Constant::clickKF() {
    if (isTest) return;
    Log::Debug("clickKF");
    if (UseHost()) Host().Call("openDialog", {std::string(kServiceDialogTitle), std::string(kServiceContact)});
}

void Constant::wuchu() {
    if (isTest) return;
    Log::Debug("wuchu");
    if (UseHost()) Host().Call("wuchu");
}

void Constant::changeState(int num) {
    Log::Debug("changeState" + std::to_string(num));
    if (UseHost()) Host().Call("changeState", {num});
}

void Constant::showTip(const std::string& s) {
    if (isTest) return;
    Log::Debug("showTip：" + s);
    if (UseHost()) Host().Call("showTip", {s});
}

void Constant::openVideo(Callback call) {
    Log::Debug("openVideo");
    rewardEvent.clear();
    rewardEvent.push_back(call);
    if (UseHost()) {
        Host().Call("openVideo");
        return;
    }
    // The list holds its own copy, so a callback that requests another video can clear rewardEvent
    // without destroying itself.
    if (call) call();
}

// Uses a list separate from openVideo's, so a payment and a video can be pending together without
// replacing each other's callback.
void Constant::pay(int num, Callback call) {
    Log::Debug("pay" + std::to_string(num));
    orderEvent.clear();
    orderEvent.push_back(call);
    if (UseHost()) {
        Host().Call("pay", {num});
        return;
    }
    if (call) call();
}

RewardNode::RewardNode() {
    if (!instance) instance = this;
}

RewardNode::~RewardNode() {
    if (instance == this) instance = nullptr;
}

// Only "budan" uses the argument; an unknown name is logged as an error and dropped.
void RewardNode::OnHostMessage(const std::string& method, const std::string& arg) {
    if (method == "RewardSuccess") RewardSuccess();
    else if (method == "buySuccess") buySuccess();
    else if (method == "budan") budan(arg);
    else Log::Error("No host message named " + method);
}

void RewardNode::RewardSuccess() {
    Log::Debug("RewardSuccess");
    if (Constant::instance) Fire(Constant::instance->rewardEvent);
}

void RewardNode::buySuccess() {
    Log::Debug("buySuccess");
    if (Constant::instance) Fire(Constant::instance->orderEvent);
}

void RewardNode::budan(const std::string& order) {
    Log::Debug("budan" + order);
    // Each order gets its own key: order "42" sets "budan42" to 1. No callback runs.
    Lumora::Engine::Prefs::SetInt("budan" + order, 1);
}
