#include "engine/scene/JsonDocument.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

using json = nlohmann::json;
using Place = SceneError::Place;

// Builds the document from the parser's events, as nlohmann's own builder does, with the two
// refusals of parseJsonDocument.
class StrictBuilder {
  public:
    struct DuplicateKey {
        std::string key;
        std::string path;
    };
    struct TooDeep {};
    struct Failure {
        std::size_t position;  // bytes read when the fault was found
        std::string message;
    };

    explicit StrictBuilder(json& root) : root_(root) {}

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(json::number_integer_t value) { return put(value); }
    bool number_unsigned(json::number_unsigned_t value) { return put(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return put(value); }
    bool string(json::string_t& value) { return put(std::move(value)); }
    bool binary(json::binary_t& value) { return put(std::move(value)); }
    bool start_object(std::size_t) {
        if (stack_.size() >= kMaxJsonNesting) throw TooDeep{};
        stack_.push_back(place(json::value_t::object));
        return true;
    }
    bool key(json::string_t& key) {
        auto& object = stack_.back()->get_ref<json::object_t&>();
        auto [it, inserted] = object.try_emplace(key);
        if (!inserted) throw DuplicateKey{key, path()};
        element_ = &it->second;
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        if (stack_.size() >= kMaxJsonNesting) throw TooDeep{};
        stack_.push_back(place(json::value_t::array));
        return true;
    }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const json::exception& error) {
        throw Failure{position, error.what()};
    }

  private:
    template <class V>
    json* place(V&& value) {
        if (stack_.empty()) {
            root_ = json(std::forward<V>(value));
            return &root_;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            auto& array = top.get_ref<json::array_t&>();
            array.emplace_back(std::forward<V>(value));
            return &array.back();
        }
        *element_ = json(std::forward<V>(value));
        return element_;
    }
    template <class V>
    bool put(V&& value) {
        place(std::forward<V>(value));
        return true;
    }
    // "objects[3].components[0].fields": where the object that holds the key lies.
    std::string path() const {
        std::string out;
        for (std::size_t i = 1; i < stack_.size(); ++i) {
            const json& parent = *stack_[i - 1];
            if (parent.is_array()) {
                const auto& array = parent.get_ref<const json::array_t&>();
                out += '[';
                out += std::to_string(stack_[i] - array.data());
                out += ']';
            } else {
                for (const auto& [key, value] : parent.items())
                    if (&value == stack_[i]) out += (out.empty() ? "" : ".") + key;
            }
        }
        return out.empty() ? "the top level" : out;
    }

    json& root_;
    std::vector<json*> stack_;
    json* element_ = nullptr;
};

}  // namespace

json parseJsonDocument(std::string_view text, const std::string& file) {
    json document;
    StrictBuilder builder(document);
    try {
        json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const StrictBuilder::DuplicateKey& dup) {
        throw SceneError(Place{file}, "bad JSON: the key \"" + dup.key +
                                          "\" appears twice in one object (in " + dup.path + ")");
    } catch (const StrictBuilder::TooDeep&) {
        throw SceneError(Place{file}, "bad JSON: values are nested more than " +
                                          std::to_string(kMaxJsonNesting) + " levels deep");
    } catch (const StrictBuilder::Failure& failure) {
        // Line and column from the byte offset: nlohmann's message says them in its own words.
        Place place{file};
        place.line = 1;
        place.column = 1;
        const std::size_t end =
            std::min<std::size_t>(failure.position > 0 ? failure.position - 1 : 0, text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++place.line;
                place.column = 1;
            } else {
                ++place.column;
            }
        }
        std::string what = failure.message;
        if (auto colon = what.find(": ", what.find("parse error")); colon != std::string::npos)
            what = what.substr(colon + 2);
        else if (auto bracket = what.find("] "); bracket != std::string::npos)
            what = what.substr(bracket + 2);
        throw SceneError(place, "bad JSON: " + what);
    }
    return document;
}

std::string readWholeFile(const std::filesystem::path& file, const std::string& name) {
    std::string text;
    if (!readFileBytes(file, text)) throw SceneError(Place{name}, "the file cannot be read");
    return text;
}

}  // namespace engine
