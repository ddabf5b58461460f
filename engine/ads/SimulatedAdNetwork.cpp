/*
 * Simulates an ad network inside the process, with one Core holding the settings, clock, request
 * list, full-screen slot and reward queue that the network and its ads work on. A load only stamps
 * a due time, and beginFrame() later turns it into loaded or failed, so nothing finishes unless
 * frames run. Showing a loaded full-screen ad uses it up and opens the single slot, which pauses
 * the game until tap(), beginFrame() or the destructor closes it. Rewards go through the queue and
 * reach subscribers at the end of beginFrame(). Ads hold the Core weakly and ignore load and
 * full-screen show calls once it is gone.
 */
#include "engine/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <chrono>

#include "engine/ads/MainThreadQueue.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

enum class LoadState { none, loading, loaded, failed };

// The loading part every simulated ad shares.
struct Loading {
    LoadState state = LoadState::none;
    double doneAt = 0;
};

}  // namespace

// The network owns the Core, which owns the one Video. The way back from each ad is a weak
// reference, so there is no ownership cycle and an ad kept by the game does not keep the Core
// alive.
struct SimulatedAdNetwork::Core {
    class Interstitial;
    class Video;
    class Banner;

    World* world = nullptr;
    SimulatedAdSettings settings;
    Clock clock;
    int initialiseCount = 0;
    std::vector<Request> requests;
    std::vector<std::weak_ptr<Interstitial>> interstitials;
    std::vector<std::weak_ptr<Banner>> banners;  // creation order; the newest shown one is drawn
    std::shared_ptr<Video> video;
    MainThreadQueue queue;

    // The slot does not refer to the ad that opened it, so an interstitial released by its owner
    // while showing stays on screen until it is closed.
    struct Showing {
        FullScreenAd kind = FullScreenAd::none;
        double openedAt = 0;
        bool rewardGranted = false;
        float timeScaleBefore = 1;
    } showing;

    std::function<void(bool)> pauseHandler;

    double now() const { return clock(); }
    void note(std::string operation, std::string id) {
        requests.push_back({std::move(operation), std::move(id)});
    }

    // The due time is fixed here: with loadSeconds 0.5, a load at 10.0 is due at 10.5 even if the
    // setting changes meanwhile. Loading again restarts the wait and gives up an ad that was
    // already loaded.
    void startLoad(Loading& loading) {
        loading.state = LoadState::loading;
        loading.doneAt = now() + settings.loadSeconds;
    }
    // Fill is read when the load ends, not when it starts, so changing it also affects loads under
    // way. A failed load stays failed until the next startLoad().
    void advance(Loading& loading, double time) const {
        if (loading.state == LoadState::loading && time >= loading.doneAt)
            loading.state = settings.fill ? LoadState::loaded : LoadState::failed;
    }

    // Records the ad and the current time scale before pausing, since the scale can't be read back
    // once it is 0. A world running at 0.5 goes to 0 and returns to 0.5 in close(). On false
    // nothing has changed.
    bool open(FullScreenAd kind) {
        if (showing.kind != FullScreenAd::none) return false;  // one full-screen ad at a time
        showing = {kind, now(), false, world ? world->timeScale() : 1.0f};
        if (pauseHandler) {
            pauseHandler(true);
        } else if (world) {
            world->setTimeScale(0);
        }
        return true;
    }
    // The saved scale is copied out first because clearing the slot resets it to 1. The slot is
    // cleared before the handler runs, so a handler that asks for the state or shows another ad
    // finds it free.
    void close() {
        if (showing.kind == FullScreenAd::none) return;
        const float before = showing.timeScaleBefore;
        showing = {};
        if (pauseHandler) {
            pauseHandler(false);
        } else if (world) {
            world->setTimeScale(before);
        }
    }
    void grantReward(const AdReward& reward);
    bool closable(double time) const { return time - showing.openedAt >= settings.closeCountdownSeconds; }
};

class SimulatedAdNetwork::Core::Interstitial : public InterstitialAd {
  public:
    Interstitial(std::weak_ptr<Core> core, std::string unitId)
        : core_(std::move(core)), unitId_(std::move(unitId)) {}
    void load(const AdRequest&) override {
        if (auto core = core_.lock()) {
            core->note("loadInterstitial", unitId_);
            core->startLoad(loading);
        }
    }
    bool isLoaded() const override { return loading.state == LoadState::loaded; }
    // The ad is spent only if the slot opens. When another full-screen ad is up, the request is
    // still recorded but this one stays loaded and can be shown later. Calling it before the load
    // has finished records nothing.
    void show() override {
        auto core = core_.lock();
        if (!core || !isLoaded()) return;
        core->note("showInterstitial", unitId_);
        if (core->open(FullScreenAd::interstitial)) loading.state = LoadState::none;
    }
    Loading loading;

  private:
    std::weak_ptr<Core> core_;
    std::string unitId_;
};

class SimulatedAdNetwork::Core::Video : public RewardedVideoAd {
  public:
    explicit Video(std::weak_ptr<Core> core) : core_(std::move(core)) {}
    void subscribeRewarded(const void* owner, RewardHandler handler) override {
        rewarded_.add(owner, std::move(handler));
    }
    void unsubscribeRewarded(const void* owner) override { rewarded_.removeAll(owner); }
    // One load state serves every unit id, so loading a second unit replaces whatever the first
    // had ready.
    void load(const AdRequest&, const std::string& unitId) override {
        if (auto core = core_.lock()) {
            core->note("loadRewardedVideo", unitId);
            core->startLoad(loading);
        }
    }
    bool isLoaded() const override { return loading.state == LoadState::loaded; }
    void show() override {
        auto core = core_.lock();
        if (!core || !isLoaded()) return;
        core->note("showRewardedVideo", "");
        if (core->open(FullScreenAd::rewardedVideo)) loading.state = LoadState::none;
    }
    // Main thread only: every subscription as it stands now, once.
    void deliver(const AdReward& reward) { rewarded_.raise(*this, reward); }
    Loading loading;

  private:
    std::weak_ptr<Core> core_;
    EventOf<RewardedVideoAd&, const AdReward&> rewarded_;
};

class SimulatedAdNetwork::Core::Banner : public BannerAd {
  public:
    Banner(std::weak_ptr<Core> core, std::string unitId, BannerSize size, AdPosition position)
        : size(size), position(position), core_(std::move(core)), unitId_(std::move(unitId)) {}
    void load(const AdRequest&) override {
        auto core = core_.lock();
        if (!core || destroyed) return;
        core->note("loadBanner", unitId_);
        core->startLoad(loading);
    }
    // May come before the load has finished: the wish is remembered and the banner appears once it
    // is loaded. After destroy() it has no effect.
    void show() override { shown = !destroyed; }
    void destroy() override {
        destroyed = true;
        shown = false;
    }
    // A new load hides a shown banner until it succeeds, because the state leaves loaded
    // meanwhile.
    bool visible() const { return shown && !destroyed && loading.state == LoadState::loaded; }

    const BannerSize size;
    const AdPosition position;
    Loading loading;
    bool shown = false;
    bool destroyed = false;

  private:
    std::weak_ptr<Core> core_;
    std::string unitId_;
};

// Touches only the video pointer, which is set once in the constructor, and the queue, so
// postReward() reads no load or slot state from another thread. The reward is copied because the
// caller's may be gone by delivery, and the weak target keeps a waiting reward from extending the
// Video's life.
void SimulatedAdNetwork::Core::grantReward(const AdReward& reward) {
    // Through the queue, as a real network's notification would come.
    std::weak_ptr<Video> target = video;
    queue.post([target, reward] {
        if (auto v = target.lock()) v->deliver(reward);
    });
}

// ---------------------------------------------------------------- the network

SimulatedAdNetwork::Clock SimulatedAdNetwork::steadyClock() {
    return [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

float SimulatedAdNetwork::bannerWidth(BannerSize size) {
    // Two reference pixels per point; a smart banner spans the whole width.
    return size == BannerSize::smartBanner ? kAdLayoutWidth : 640.0f;
}

float SimulatedAdNetwork::bannerHeight(BannerSize) {
    return 100.0f;  // 50 points: the phone height of both sizes
}

// The Video is made here rather than inside Core because it needs a weak reference to a Core that
// a shared_ptr already owns. An empty clock falls back to the steady one.
SimulatedAdNetwork::SimulatedAdNetwork(World& world, SimulatedAdSettings settings, Clock clock)
    : core_(std::make_shared<Core>()) {
    core_->world = &world;
    core_->settings = std::move(settings);
    core_->clock = clock ? std::move(clock) : steadyClock();
    core_->video = std::make_shared<Core::Video>(core_);
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    core_->pauseHandler = nullptr;  // it may reach things that are already gone
    // Must come before world is cleared: close() restores the time scale through that pointer, and
    // a world paused by an ad would otherwise stay at 0.
    core_->close();
    core_->world = nullptr;
}

SimulatedAdSettings& SimulatedAdNetwork::settings() { return core_->settings; }

void SimulatedAdNetwork::setPauseHandler(std::function<void(bool adShowing)> handler) {
    core_->pauseHandler = std::move(handler);
}

void SimulatedAdNetwork::initialise(const std::string& appId) {
    core_->note("initialise", appId);
    if (core_->initialiseCount++ == 0)
        Log::debug("ads: simulated network ready for app " + maskedAdId(appId));
}

// Only a weak reference is kept, so the caller must hold the ad for its load to finish. Expired
// entries are dropped on each creation, which keeps the list from growing with every ad made.
std::shared_ptr<InterstitialAd> SimulatedAdNetwork::createInterstitial(const std::string& unitId) {
    core_->note("createInterstitial", unitId);
    auto ad = std::make_shared<Core::Interstitial>(core_, unitId);
    std::erase_if(core_->interstitials, [](const auto& weak) { return weak.expired(); });
    core_->interstitials.push_back(ad);
    return ad;
}

RewardedVideoAd& SimulatedAdNetwork::rewardedVideo() { return *core_->video; }

std::shared_ptr<BannerAd> SimulatedAdNetwork::createBanner(const std::string& unitId, BannerSize size,
                                                           AdPosition position) {
    core_->note("createBanner", unitId);
    auto ad = std::make_shared<Core::Banner>(core_, unitId, size, position);
    std::erase_if(core_->banners, [](const auto& weak) { return weak.expired(); });
    core_->banners.push_back(ad);
    return ad;
}

AdScreenState SimulatedAdNetwork::state() const {
    AdScreenState s;
    // Runs from newest to oldest and skips banners that are not visible, so a newer one still
    // loading does not hide an older one on screen.
    for (auto it = core_->banners.rbegin(); it != core_->banners.rend(); ++it) {
        auto banner = it->lock();
        if (!banner || !banner->visible()) continue;
        s.bannerShown = true;
        s.bannerPosition = banner->position;
        s.bannerWidth = bannerWidth(banner->size);
        s.bannerHeight = bannerHeight(banner->size);
        break;
    }
    const auto& showing = core_->showing;
    s.fullScreen = showing.kind;
    if (showing.kind != FullScreenAd::none) {
        // Both countdowns derive from the same elapsed time and stop at 0. With the default 3 and
        // 10 seconds, 4 seconds in gives a close countdown of 0 and 6 video seconds left, so a tap
        // then closes the video without its reward.
        const double elapsed = core_->now() - showing.openedAt;
        s.closeCountdown = static_cast<float>(std::max(0.0, core_->settings.closeCountdownSeconds - elapsed));
        if (showing.kind == FullScreenAd::rewardedVideo) {
            s.rewardEarned = showing.rewardGranted;
            s.videoSecondsLeft =
                showing.rewardGranted
                    ? 0.0f
                    : static_cast<float>(std::max(0.0, core_->settings.videoSeconds - elapsed));
        }
    }
    return s;
}

// True means an ad was up when the tap came, whether the tap closed it or came too early.
bool SimulatedAdNetwork::tap() {
    if (core_->showing.kind == FullScreenAd::none) return false;
    if (core_->closable(core_->now())) core_->close();
    return true;
}

void SimulatedAdNetwork::postReward(const AdReward& reward) { core_->grantReward(reward); }

const std::vector<SimulatedAdNetwork::Request>& SimulatedAdNetwork::requests() const {
    return core_->requests;
}

int SimulatedAdNetwork::initialiseCount() const { return core_->initialiseCount; }

// One reading of the clock serves the whole frame, so loads and the video are judged at the same
// moment.
void SimulatedAdNetwork::beginFrame(World&) {
    const double now = core_->now();
    for (const auto& weak : core_->interstitials)
        if (auto ad = weak.lock()) core_->advance(ad->loading, now);
    for (const auto& weak : core_->banners)
        if (auto ad = weak.lock()) core_->advance(ad->loading, now);
    core_->advance(core_->video->loading, now);

    auto& showing = core_->showing;
    const bool video = showing.kind == FullScreenAd::rewardedVideo;
    if (video && !showing.rewardGranted &&
        (core_->settings.closesAtOnce || now - showing.openedAt >= core_->settings.videoSeconds)) {
        // Set before granting so later frames don't grant again while the video stays open. This
        // step must precede the close below, which empties the slot and would lose a video that
        // counts as watched.
        showing.rewardGranted = true;
        core_->grantReward(core_->settings.reward);
    }
    if (core_->settings.closesAtOnce) core_->close();
    // Runs last so a reward granted above can arrive in this same call; with closesAtOnce the slot
    // is already free and a handler may show the next ad.
    core_->queue.deliver();
}

}  // namespace engine
