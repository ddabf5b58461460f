#pragma once
// Assets by path relative to the content root ("Cars/0", "Sprites/taxi.svg"). A path that would
// leave the root is refused. Further folders may be searched after the content root, each with the
// same rule (the tests' scene fixtures sit in a folder of their own and use the shipped templates). Each
// asset type has a loader that a module registers; loaded assets are cached by type and path.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// A missing, unreadable or refused asset. The message names the path.
class AssetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Assets {
  public:
    // Builds an asset of one type from its resolved file and its content-relative path.
    template <class T>
    using Loader = std::function<std::shared_ptr<const T>(Assets&, const std::filesystem::path& file,
                                                          const std::string& path)>;

    explicit Assets(std::filesystem::path contentRoot);

    const std::filesystem::path& root() const { return roots_.front(); }
    // Searches a further folder after those already given, for paths the content root lacks.
    void addRoot(const std::filesystem::path& folder);
    const std::vector<std::filesystem::path>& roots() const { return roots_; }

    // The file behind a content path, in the first folder that has it. Throws AssetError when the
    // path is absolute, leaves its folder (through "..", or a link) or names nothing. An extension may be
    // tried when the path has none.
    std::filesystem::path resolve(std::string_view path, std::string_view defaultExtension = {}) const;
    // The path of a resolved file inside the folder that holds it ("Templates/Station.json"), as
    // messages name files; the file itself when it lies in none of the folders.
    std::string nameOf(const std::filesystem::path& file) const;
    bool exists(std::string_view path, std::string_view defaultExtension = {}) const;

    template <class T>
    void setLoader(Loader<T> loader, std::string defaultExtension = {}) {
        loaders_[std::type_index(typeid(T))] = {
            [loader = std::move(loader)](Assets& assets, const std::filesystem::path& file,
                                         const std::string& path) {
                return std::static_pointer_cast<const void>(loader(assets, file, path));
            },
            std::move(defaultExtension)};
    }

    template <class T>
    std::shared_ptr<const T> load(std::string_view path) {
        return std::static_pointer_cast<const T>(loadErased(std::type_index(typeid(T)), path));
    }

    // The assets of one type loaded so far, in the order of their paths.
    template <class T>
    std::vector<std::shared_ptr<const T>> loaded() const {
        std::vector<std::shared_ptr<const T>> out;
        for (const auto& asset : loadedErased(std::type_index(typeid(T))))
            out.push_back(std::static_pointer_cast<const T>(asset));
        return out;
    }
    // How many assets have been loaded (not found in the cache) so far: when it has not changed,
    // neither has what loaded() gives.
    std::uint64_t loadCount() const { return loads_; }

    // Forgets the loaded assets and what the folders held, so that both are read again.
    void clearCache() {
        cache_.clear();
        listings_.clear();
    }
    // The content path a loaded asset came from (tools show asset fields by path); empty if none.
    std::string pathOf(const void* asset) const;

  private:
    // The file in one folder, or an empty path when the folder has none.
    std::filesystem::path resolveIn(const std::filesystem::path& root, const std::filesystem::path& relative,
                                    const std::string& text, std::string_view defaultExtension) const;

    // What a folder's entry is, as far as finding a file needs to know.
    enum class EntryKind : unsigned char { none, file, folder, link, other };
    // The entry `name` of `folder`, from the folder's listing, read the first time the folder is used;
    // none when the listing lacks it.
    EntryKind listedKind(const std::filesystem::path& folder, const std::string& name) const;
    // What the entry is, asked of the disk (links not followed).
    static EntryKind kindOnDisk(const std::filesystem::path& entry);

    struct LoaderEntry {
        std::function<std::shared_ptr<const void>(Assets&, const std::filesystem::path&, const std::string&)>
            load;
        std::string defaultExtension;
    };
    std::shared_ptr<const void> loadErased(std::type_index type, std::string_view path);
    std::vector<std::shared_ptr<const void>> loadedErased(std::type_index type) const;

    std::vector<std::filesystem::path> roots_;  // the content root first
    std::map<std::type_index, LoaderEntry> loaders_;
    using CacheKey = std::pair<std::type_index, std::string>;
    struct CacheKeyHash {
        std::size_t operator()(const CacheKey& key) const {
            return key.first.hash_code() ^ std::hash<std::string>{}(key.second);
        }
    };
    std::unordered_map<CacheKey, std::shared_ptr<const void>, CacheKeyHash> cache_;
    std::uint64_t loads_ = 0;
    // Folder -> its entries and their kinds. Opening a scene finds a hundred files in a handful of
    // folders (Sprites, Sounds, Templates); one read of each folder replaces a look at every part of
    // every path. A path the listings cannot find is still looked for on the disk, so a file made
    // since is found; a file removed since is found here and named when it cannot be read.
    mutable std::unordered_map<std::string, std::unordered_map<std::string, EntryKind>> listings_;
};

// The whole content of a file, read at once into bytes; false when it cannot be opened or read.
bool readFileBytes(const std::filesystem::path& file, std::string& bytes);
// The same into 16-bit words, in the file's byte order (a sound is read straight into the storage
// of its samples); size is the file's size in bytes.
bool readFileWords(const std::filesystem::path& file, std::vector<std::int16_t>& words, std::size_t& size);

}  // namespace engine
