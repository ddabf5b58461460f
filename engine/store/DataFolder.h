#pragma once
// Where the player's saved data lives on a desktop: the first of
//   the folder given on the command line,
//   the folder the game's own environment variable names (names.variable),
//   $XDG_DATA_HOME/<names.folder> (only when XDG_DATA_HOME is an absolute path),
//   $HOME/.local/share/<names.folder>.
// A platform layer that knows better (a phone's app folder) passes its own folder to the store instead.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Reads an environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The names the game gives its data folder.
struct DataFolderNames {
    std::string folder;    // under the user's data home
    std::string variable;  // an environment variable that names the whole path; empty for none
};

// The data folder, or an empty path when nothing names one (no override, no variables, no HOME).
// The folder is not created here; the store creates it when it opens.
std::filesystem::path chooseDataFolder(std::string_view commandLineFolder, const DataFolderNames& names,
                                       const EnvironmentLookup& environment);
std::filesystem::path chooseDataFolder(std::string_view commandLineFolder, const DataFolderNames& names);

}  // namespace engine
