#include "engine/core/Assets.h"

#include <algorithm>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path canonicalFolder(const fs::path& folder) {
    std::error_code error;
    fs::path real = fs::weakly_canonical(folder, error);
    return error ? folder : real;
}

}  // namespace

Assets::Assets(fs::path contentRoot) { roots_.push_back(canonicalFolder(contentRoot)); }

void Assets::addRoot(const fs::path& folder) { roots_.push_back(canonicalFolder(folder)); }

fs::path Assets::resolve(std::string_view path, std::string_view defaultExtension) const {
    const std::string text(path);
    if (text.empty()) throw AssetError("an empty asset path");
    fs::path relative(text);
    if (relative.is_absolute() || relative.has_root_name())
        throw AssetError("asset path '" + text +
                         "' is absolute; asset paths are relative to the content folder");
    for (const fs::path& root : roots_) {
        fs::path candidate = root / relative;
        if (!fs::exists(candidate) && !defaultExtension.empty() && !relative.has_extension())
            candidate += std::string(defaultExtension);
        std::error_code error;
        const fs::path real = fs::weakly_canonical(candidate, error);
        if (error) throw AssetError("asset '" + text + "' cannot be read: " + error.message());
        // The resolved file must lie inside its folder, whatever ".." or links say.
        const auto rootEnd = std::mismatch(root.begin(), root.end(), real.begin(), real.end()).first;
        if (rootEnd != root.end()) throw AssetError("asset path '" + text + "' leaves the content folder");
        if (fs::is_regular_file(real)) return real;
    }
    std::string where = roots_.front().string();
    for (std::size_t i = 1; i < roots_.size(); ++i) where += " or " + roots_[i].string();
    throw AssetError("asset '" + text + "' was not found in " + where);
}

bool Assets::exists(std::string_view path, std::string_view defaultExtension) const {
    try {
        resolve(path, defaultExtension);
        return true;
    } catch (const AssetError&) {
        return false;
    }
}

std::shared_ptr<const void> Assets::loadErased(std::type_index type, std::string_view path) {
    const std::string key(path);
    if (auto hit = cache_.find({type, key}); hit != cache_.end()) return hit->second;
    auto loader = loaders_.find(type);
    if (loader == loaders_.end())
        throw AssetError("asset '" + key + "': no loader for assets of type " + type.name());
    const fs::path file = resolve(key, loader->second.defaultExtension);
    auto asset = loader->second.load(*this, file, key);
    cache_[{type, key}] = asset;
    return asset;
}

std::string Assets::pathOf(const void* asset) const {
    for (const auto& [key, loaded] : cache_)
        if (loaded.get() == asset) return key.second;
    return {};
}

}  // namespace engine
