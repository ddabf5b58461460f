#pragma once
// What the ads put on the screen, for the drawing side to draw and the input side to forward taps to.
// Sizes are in reference pixels of the game's 720 x 1280 portrait layout.

#include "engine/ads/AdNetworkClient.h"

namespace engine {

inline constexpr float kAdLayoutWidth = 720;
inline constexpr float kAdLayoutHeight = 1280;

enum class FullScreenAd { none, interstitial, rewardedVideo };

struct AdScreenState {
    // The banner strip, centred horizontally at its edge of the screen.
    bool bannerShown = false;
    AdPosition bannerPosition = AdPosition::bottom;
    float bannerWidth = 0;   // reference pixels
    float bannerHeight = 0;  // reference pixels

    // A full-screen card over everything, the banner included.
    FullScreenAd fullScreen = FullScreenAd::none;
    float closeCountdown = 0;    // seconds until a tap closes the card; 0: a tap closes it now
    float videoSecondsLeft = 0;  // rewarded video: seconds until its reward is earned
    bool rewardEarned = false;   // rewarded video: watched to the end

    // How far above the bottom edge the game's controls must stay so the banner never covers them.
    float bottomInset() const {
        return bannerShown && bannerPosition == AdPosition::bottom ? bannerHeight : 0;
    }
    float topInset() const { return bannerShown && bannerPosition == AdPosition::top ? bannerHeight : 0; }
};

class AdScreen {
  public:
    virtual ~AdScreen() = default;
    virtual AdScreenState state() const = 0;
    // The player tapped the screen. While a full-screen ad shows, every tap belongs to it (true: the
    // game must not act on it), and a tap closes it once its countdown is over. Otherwise false.
    virtual bool tap() = 0;
};

}  // namespace engine
