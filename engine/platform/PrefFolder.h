#pragma once
// The folder the platform gives an application for its saved data (SDL_GetPrefPath for the game's
// maker and name; created when missing).

#include <filesystem>
#include <string>

namespace engine {

// An empty path when the platform has none to give (logged).
std::filesystem::path platformDataFolder(const std::string& maker, const std::string& application);

}  // namespace engine
