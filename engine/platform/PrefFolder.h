#pragma once
// The folder the platform gives this application for its saved data (SDL_GetPrefPath for the
// maker "varnesk" and the game "moltrip"; created when missing).

#include <filesystem>

namespace engine {

// An empty path when the platform has none to give (logged).
std::filesystem::path platformDataFolder();

}  // namespace engine
