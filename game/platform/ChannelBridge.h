#pragma once
// The channel bridge: the one gateway from game code to the distribution
// channel's host (an Android activity outside the game) for rewarded videos,
// payments, store dialogs and channel settings. Every operation logs its name
// (at the debug level: a developer trace, kept off a release terminal).
// The host is called only on Android with isTest off; in test mode (the default)
// each operation answers at once with fixed values, which is how the desktop
// build runs.
//
// Constant and RewardNode belong to the channel edition and, like its other
// classes, sit in the global namespace. Both are components in the scene; here
// they are plain objects that register themselves as `instance` on creation, to
// be hung on scene objects (RewardNode kept across scene loads) once the scene
// layer exists, and the host is to be wired to the platform's call-by-name layer.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>
#include "game/shared/ProcessState.h"

namespace Lumora::Platform {

using HostArg = std::variant<int, std::string>;

// The host's methods invoked by name on the app's current activity. The host
// answers asynchronous requests by sending messages ("RewardSuccess",
// "buySuccess", "budan") to the receiver, RewardNode::instance.
class IChannelHost {
public:
    virtual ~IChannelHost() = default;
    virtual int CallInt(const std::string& method) = 0;
    virtual bool CallBool(const std::string& method) = 0;
    virtual std::string CallString(const std::string& method) = 0;
    virtual void Call(const std::string& method, const std::vector<HostArg>& args = {}) = 0;
};

// The desktop stand-in: answers as the bridge's test mode does. Rewarded videos
// and payments succeed at once through the receiver; "exit" quits.
class DesktopChannelHost : public IChannelHost {
public:
    int CallInt(const std::string& method) override;
    bool CallBool(const std::string& method) override;
    std::string CallString(const std::string& method) override;
    void Call(const std::string& method, const std::vector<HostArg>& args = {}) override;
};

} // namespace Lumora::Platform

class Constant {
public:
    using Callback = std::function<void()>;
    using CallbackList = std::vector<Callback>;

    static inline Constant* instance = nullptr;

    bool isTest = true;
    int nStatus = 0;
    bool bAdProj = true;
    bool bReward = true;
    bool bOrder = false;
    int nPlan = 0;
    std::string sChannel = "xiaomi";
    int nAge = 8;
    CallbackList rewardEvent; // answered by the host's "RewardSuccess"
    CallbackList orderEvent;  // answered by the host's "buySuccess"

    // Logs "Constant Start" and becomes `instance` if none is set.
    Constant();
    ~Constant();
    Constant(const Constant&) = delete;
    Constant& operator=(const Constant&) = delete;

    int getStatus();
    bool getAdProj();
    bool getReward();
    bool getOrder();
    std::string getChannel();
    int getAge();
    int getPlan();
    // The registered rights holder.
    std::string getRuanZhu();

    void exit();
    void moreGame();
    void clickYS(); // privacy page
    void clickKF(); // customer service
    void wuchu();
    // Where the player is: 1 menu, 2 level started, 3 died, 4 paused.
    void changeState(int num);
    void showTip(const std::string& s);
    // `call` runs when a rewarded video has been watched; only the latest request
    // is answered.
    void openVideo(Callback call);
    // False where openVideo answers at once without showing a video (test mode,
    // off Android): the interface then says what was granted.
    bool HasVideoProvider() const { return UseHost(); }
    void pay(int num, Callback call);

    static void SetHost(std::shared_ptr<Lumora::Platform::IChannelHost> host);
    static Lumora::Platform::IChannelHost& Host();
    // How the app quits; to be wired to the engine's quit.
    static inline std::function<void()> quitApplication;

    static constexpr const char* kBuiltInRightsHolder = "Lumora Studio";
    static constexpr const char* kServiceDialogTitle = "客服邮箱";
    static constexpr const char* kServiceContact = "support@lumora.example";

private:
    bool UseHost() const;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("Constant", instance, quitApplication);
};

// Receives the host's messages by method name.
class RewardNode {
public:
    static inline RewardNode* instance = nullptr;

    RewardNode();
    ~RewardNode();
    RewardNode(const RewardNode&) = delete;
    RewardNode& operator=(const RewardNode&) = delete;

    // Dispatches one host message ("RewardSuccess", "buySuccess", "budan").
    void OnHostMessage(const std::string& method, const std::string& arg = "");

    void RewardSuccess();
    void buySuccess();
    void budan(const std::string& order);

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("RewardNode", instance);
};
