#pragma once
// A TrueType font asset ("Fonts/Sans.ttf"). The file is kept in memory; the renderer opens it at
// the pixel sizes it draws.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// Where a line of text sits across its box.
enum class TextAlign { left, center, right };

class Font : public std::enable_shared_from_this<Font> {
  public:
    // Throws AssetError naming the path when the file cannot be read or is not a font.
    static std::shared_ptr<const Font> fromFile(const std::filesystem::path& file, const std::string& path);

    const std::string& path() const { return path_; }
    std::uint64_t id() const { return id_; }
    const std::string& bytes() const { return bytes_; }

  private:
    Font() = default;
    std::string path_;
    std::uint64_t id_ = 0;
    std::string bytes_;
};

// The font a label uses when its scene gives none: a content path the game names, as a world
// service. Without it such labels are not drawn (logged once).
struct DefaultFont {
    std::string path;
};

}  // namespace engine
