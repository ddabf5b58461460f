#include "engine/core/Assets.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    for (const fs::path& root : roots_)
        if (fs::path found = resolveIn(root, relative, text, defaultExtension); !found.empty()) return found;
    std::string where = roots_.front().string();
    for (std::size_t i = 1; i < roots_.size(); ++i) where += " or " + roots_[i].string();
    throw AssetError("asset '" + text + "' was not found in " + where);
}

fs::path Assets::resolveIn(const fs::path& root, const fs::path& relative, const std::string& text,
                           std::string_view defaultExtension) const {
    const bool mayAddExtension = !defaultExtension.empty() && !relative.has_extension();
    // A plain path ("Sprites/taxi.svg": no ".", "..", or empty part) is checked part by part, each
    // part looked up in its folder's listing (links not followed). When none is a link, the file lies
    // where the path says, inside the (real) root, and the system need not be asked for its real
    // path, which reads every part of the whole path from the file system's root (most of the cost of
    // opening a scene's hundred assets). A path with a link or a dot part takes the general way below.
    const bool plain = std::none_of(relative.begin(), relative.end(), [](const fs::path& part) {
        return part.empty() || part == "." || part == "..";
    });
    if (plain) {
        const std::string extension(defaultExtension);
        fs::path at = root;
        for (auto part = relative.begin(); part != relative.end(); ++part) {
            const bool last = std::next(part) == relative.end();
            std::string name = part->string();
            EntryKind kind = listedKind(at, name);
            if (kind == EntryKind::none && last && mayAddExtension &&
                (kind = listedKind(at, name + extension)) != EntryKind::none)
                name += extension;
            if (kind == EntryKind::none) {
                // Not in the folder's listing: perhaps made since the listing was read.
                kind = kindOnDisk(at / name);
                if (kind == EntryKind::none && last && mayAddExtension &&
                    (kind = kindOnDisk(at / (name + extension))) != EntryKind::none)
                    name += extension;
            }
            if (kind == EntryKind::link) break;
            at /= name;
            if (last) return kind == EntryKind::file ? at : fs::path();
            if (kind != EntryKind::folder) return {};
        }
    }
    fs::path candidate = root / relative;
    if (!fs::exists(candidate) && mayAddExtension) candidate += std::string(defaultExtension);
    std::error_code error;
    const fs::path real = fs::weakly_canonical(candidate, error);
    if (error) throw AssetError("asset '" + text + "' cannot be read: " + error.message());
    // The resolved file must lie inside its folder, whatever ".." or links say.
    const auto rootEnd = std::mismatch(root.begin(), root.end(), real.begin(), real.end()).first;
    if (rootEnd != root.end()) throw AssetError("asset path '" + text + "' leaves the content folder");
    return fs::is_regular_file(real) ? real : fs::path();
}

Assets::EntryKind Assets::kindOnDisk(const fs::path& entry) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(entry, error);
    return fs::is_symlink(status)        ? EntryKind::link
           : fs::is_directory(status)    ? EntryKind::folder
           : fs::is_regular_file(status) ? EntryKind::file
           : fs::exists(status)          ? EntryKind::other
                                         : EntryKind::none;
}

Assets::EntryKind Assets::listedKind(const fs::path& folder, const std::string& name) const {
    auto [listing, added] = listings_.try_emplace(folder.native());
    if (added) {
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string_view entryName(entry->d_name);
                if (entryName == "." || entryName == "..") continue;
                const unsigned char type = entry->d_type;
                // Some file systems leave the kind to a look at the entry itself.
                listing->second.emplace(entryName, type == DT_REG       ? EntryKind::file
                                                   : type == DT_DIR     ? EntryKind::folder
                                                   : type == DT_LNK     ? EntryKind::link
                                                   : type == DT_UNKNOWN ? kindOnDisk(folder / entryName)
                                                                        : EntryKind::other);
            }
            ::closedir(dir);
        }
    }
    const auto found = listing->second.find(name);
    return found == listing->second.end() ? EntryKind::none : found->second;
}

std::string Assets::nameOf(const fs::path& file) const {
    for (const fs::path& root : roots_) {
        if (std::mismatch(root.begin(), root.end(), file.begin(), file.end()).first != root.end()) continue;
        const fs::path relative = file.lexically_relative(root);
        if (!relative.empty()) return relative.generic_string();
    }
    return file.string();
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
    ++loads_;
    return asset;
}

std::vector<std::shared_ptr<const void>> Assets::loadedErased(std::type_index type) const {
    std::vector<std::pair<const std::string*, std::shared_ptr<const void>>> found;
    for (const auto& [key, asset] : cache_)
        if (key.first == type) found.emplace_back(&key.second, asset);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    std::vector<std::shared_ptr<const void>> out;
    out.reserve(found.size());
    for (auto& [path, asset] : found) out.push_back(std::move(asset));
    return out;
}

std::string Assets::pathOf(const void* asset) const {
    for (const auto& [key, loaded] : cache_)
        if (loaded.get() == asset) return key.second;
    return {};
}

namespace {

// Reads a whole file into a buffer of bytes or wider elements, of which `have` bytes are filled.
template <class Buffer>
bool readWhole(const fs::path& file, Buffer& buffer, std::size_t& have) {
    using Element = typename Buffer::value_type;
    const auto capacity = [&buffer] { return buffer.size() * sizeof(Element); };
    const auto holdAtLeast = [&buffer](std::size_t bytes) {
        buffer.resize((bytes + sizeof(Element) - 1) / sizeof(Element));
    };
    have = 0;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    holdAtLeast(regular ? static_cast<std::size_t>(info.st_size) + 1 : 4096);
    for (;;) {
        if (have == capacity()) holdAtLeast(capacity() * 2);
        const ssize_t got = ::read(fd, reinterpret_cast<char*>(buffer.data()) + have, capacity() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got > 0) have += static_cast<std::size_t>(got);
        // A file gives less than was asked only at its end, so asking for a byte more than its size
        // reads it in one call.
        const bool atEnd = got == 0 || (regular && got > 0 && have < capacity());
        if (got < 0 || atEnd) {
            ::close(fd);
            return got >= 0;
        }
    }
}

}  // namespace

bool readFileBytes(const fs::path& file, std::string& bytes) {
    std::size_t have = 0;
    const bool read = readWhole(file, bytes, have);
    bytes.resize(have);
    return read;
}

bool readFileWords(const fs::path& file, std::vector<std::int16_t>& words, std::size_t& size) {
    const bool read = readWhole(file, words, size);
    words.resize((size + 1) / 2);
    return read;
}

}  // namespace engine
