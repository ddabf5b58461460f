#pragma once
// The names this game hands the engine and compares in its scenes, each written once here. The
// engine knows none of them: the app, the runtime and the tools pass them in.

namespace moltrip {

inline constexpr const char* kGameTitle = "Moltrip";  // the window's title
// The platform's data folder belongs to a maker and an application.
inline constexpr const char* kMakerName = "varnesk";
inline constexpr const char* kDataFolderName = "moltrip";
// An environment variable that names the data folder outright (tests, several players on one machine).
inline constexpr const char* kDataFolderVariable = "MOLTRIP_DATA_DIR";
// The font of every label whose scene names none.
inline constexpr const char* kDefaultFont = "Fonts/DejaVuSans-Bold.ttf";

// Tags the scenes give objects and the game compares.
namespace tags {
inline constexpr const char* kPlayer = "Player";       // the player car
inline constexpr const char* kStation = "Station";     // a station's trigger volume
inline constexpr const char* kFinish = "Finish";       // the finish's trigger volume
inline constexpr const char* kMainRoad = "Main Road";  // whose path a follower without one takes
}  // namespace tags

}  // namespace moltrip
