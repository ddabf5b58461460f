#pragma once
// Where the player's saved data lives on a desktop: the first of
//   the folder given on the command line,
//   $MOLTRIP_DATA_DIR,
//   $XDG_DATA_HOME/moltrip (only when XDG_DATA_HOME is an absolute path),
//   $HOME/.local/share/moltrip.
// A platform layer that knows better (a phone's app folder) passes its own folder to the store instead.

#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {

// Reads an environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The data folder, or an empty path when nothing names one (no override, no variables, no HOME).
// The folder is not created here; the store creates it when it opens.
std::filesystem::path chooseDataFolder(std::string_view commandLineFolder,
                                       const EnvironmentLookup& environment);
std::filesystem::path chooseDataFolder(std::string_view commandLineFolder = {});

}  // namespace engine
