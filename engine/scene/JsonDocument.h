#pragma once
// Reads the JSON text of a content file (a scene, a template, the build list, an input script) more
// strictly than nlohmann's own parse does: two equal keys in one object are refused (nlohmann keeps
// the last, and an author who edits the first would see nothing happen), and so is nesting deeper
// than any content file needs (the library's printing and copying recurse once per level, so a file
// nested tens of thousands deep would overflow the stack on its first error message).

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Objects and lists inside each other, counting the outermost; the shipped files need about a dozen.
inline constexpr std::size_t kMaxJsonNesting = 64;

// The document in text. Throws SceneError naming the file (with line and column where the parser
// knows them) and starting "bad JSON: " when the text is not one well-formed value within those rules.
nlohmann::json parseJsonDocument(std::string_view text, const std::string& file);

// The whole text of a content file; name is how messages call it. Throws SceneError naming it when
// the file cannot be opened or read.
std::string readWholeFile(const std::filesystem::path& file, const std::string& name);

}  // namespace engine
