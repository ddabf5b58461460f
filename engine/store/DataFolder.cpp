/*
 * Picks the data folder by trying each source in turn and returning at the first usable one.
 * Variables are read through a passed-in function; the shorter overload supplies the process's own
 * environment.
 */
#include "engine/store/DataFolder.h"

#include <cstdlib>

namespace engine {

namespace fs = std::filesystem;

fs::path chooseDataFolder(std::string_view commandLineFolder, const DataFolderNames& names,
                          const EnvironmentLookup& environment) {
    if (!commandLineFolder.empty()) return fs::path(commandLineFolder);
    // Unset and empty variables both read as empty, so either falls through to the next source.
    auto variable = [&](const char* name) -> std::string_view {
        const char* value = environment ? environment(name) : nullptr;
        return value ? std::string_view(value) : std::string_view();
    };
    if (!names.variable.empty())
        if (auto dir = variable(names.variable.c_str()); !dir.empty()) return fs::path(dir);
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = variable("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute())
        return fs::path(xdg) / names.folder;
    // HOME=/home/player with the folder "game" gives /home/player/.local/share/game.
    if (auto home = variable("HOME"); !home.empty())
        return fs::path(home) / ".local" / "share" / names.folder;
    return {};
}

fs::path chooseDataFolder(std::string_view commandLineFolder, const DataFolderNames& names) {
    return chooseDataFolder(commandLineFolder, names,
                            [](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace engine
