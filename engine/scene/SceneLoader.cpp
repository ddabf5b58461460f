/*
 * Turns the JSON of a scene or template into a tree of objects in passes: objects with their
 * components and fields, then parents, then references, then required fields. References met while
 * fields are read are queued, because their target may stand further down the file. Scenes can be
 * read in steps through SceneReading and templates are read whole by the loader registered with
 * Assets, but both go through a FileReader, which serves one file. Its passes share one current
 * place, kept up to date so that an error names where it arose. A finished result can also be
 * described field by field for a report.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "engine/core/TypeName.h"
#include "engine/scene/JsonDocument.h"
#include "engine/scene/SceneReport.h"
#include "engine/scene/TreeCopy.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Place = SceneError::Place;

// checkKeys refuses what is not in these lists, so a key that the reader learns must be added here
// as well.
constexpr std::string_view kTopKeys[] = {"objects"};
constexpr std::string_view kObjectKeys[] = {
    "id",       "name",     "tag",   "active",           "parent",
    "position", "rotation", "scale", "surviveSceneLoad", "components"};
constexpr std::string_view kInstanceKeys[] = {"id",     "template",         "name",       "tag",
                                              "active", "parent",           "position",   "rotation",
                                              "scale",  "surviveSceneLoad", "components", "overrides"};
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};
constexpr std::string_view kOverrideKeys[] = {"object", "type", "enabled", "fields"};

std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// "objects[3]", "#2": built by appending, which keeps GCC 12's -Wrestrict false alarm on
// "literal" + std::to_string(n) out of release builds.
std::string numbered(std::string_view prefix, std::size_t n, std::string_view suffix = {}) {
    std::string out(prefix);
    out += std::to_string(n);
    out += suffix;
    return out;
}

std::string ordinal(int n) {
    // The last two digits are looked at first because 11, 12 and 13 take "th" although they end in
    // 1, 2 and 3: 21 gives "21st", 111 gives "111th".
    const int tens = n % 100;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                         : n % 10 == 1              ? "st"
                         : n % 10 == 2              ? "nd"
                         : n % 10 == 3              ? "rd"
                                                    : "th";
    return std::to_string(n) + suffix;
}

// "car#2" -> {"car", 2}; n counts from 1. Returns n = 0 when the suffix is malformed.
std::pair<std::string, int> splitIndex(const std::string& reference) {
    const auto hash = reference.rfind('#');
    if (hash == std::string::npos) return {reference, 1};
    const std::string digits = reference.substr(hash + 1);
    // Digits only, and four at most, keep std::stoi from throwing. "car#0" passes this check and
    // yields n = 0 too, so callers refuse it together with the malformed ones.
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
        return {reference.substr(0, hash), 0};
    return {reference.substr(0, hash), std::stoi(digits)};
}

// ------------------------------------------------------------------ one file

class FileReader final : public ReadContext {
  public:
    FileReader(const TypeRegistry& registry, Assets& assets, std::string file, FileKind kind)
        : registry_(registry), assets_(assets), file_(std::move(file)), kind_(kind) {
        // Set once; moveTo leaves the file alone, so each error thrown by fail names it.
        here_.file = file_;
    }

    SceneContents read(const json& document) {
        begin(document);
        // This deadline is never reached, so one call reads all the objects and the loop body has
        // nothing to do.
        while (readSome(std::chrono::steady_clock::time_point::max())) {
        }
        return finish();
    }

    // The same in pieces: begin, then readSome until it says there is no more, then finish.
    void begin(const json& document) {
        if (!document.is_object())
            fail(kind_ == FileKind::scene
                     ? "a scene file is a JSON object {\"objects\": [...]}, found " + brief(document)
                     : "a template file is a JSON object {\"objects\": [...]}, found " + brief(document));
        checkKeys(document, kTopKeys, "the top level of the file");
        auto objects = document.find("objects");
        if (objects == document.end()) fail("the file has no \"objects\" list");
        if (!objects->is_array()) fail("\"objects\" must be a list, found " + brief(*objects));
        entries_.reserve(objects->size());
        // Points into the caller's document, which must stay alive and unchanged until the last
        // readSome has returned.
        objects_ = &*objects;
    }

    // Reads objects until the deadline has passed (one at least); true while some are left.
    bool readSome(std::chrono::steady_clock::time_point deadline) {
        const std::size_t count = objects_->size();
        for (bool first = true; next_ < count; first = false) {
            // The clock is asked only from the second object on, so a deadline that has already
            // passed still gets one object read and the reading comes to an end.
            if (!first && std::chrono::steady_clock::now() >= deadline) return true;
            readEntry((*objects_)[next_], next_);
            ++next_;
        }
        return false;
    }

    SceneContents finish() {
        // Nothing has been attached or resolved before this point. The order below matters: a
        // reference field is filled by its queued setter, so required fields can be judged only
        // after the references.
        attachParents();
        SceneContents out;
        out.file = file_;
        // Only entries of the list can be roots. Objects inside an instance hang under its copied
        // root and appear in order_ alone.
        for (auto& entry : entries_)
            if (entry.parent.empty()) out.roots.push_back(entry.owner);
        // The template loader takes the first root without looking, so exactly one is ensured
        // here. None at all means an empty list, since objects that all have parents form a cycle,
        // which attachParents has refused.
        if (kind_ == FileKind::templateFile && out.roots.size() != 1) {
            std::vector<std::string> names;
            for (const auto& entry : entries_)
                if (entry.parent.empty()) names.push_back("\"" + entry.id + "\"");
            // The fault belongs to the file as a whole, so the object worked on last is taken out
            // of the place.
            moveTo("");
            fail("a template file needs exactly one object without a parent (its root); this one has " +
                 (names.empty() ? std::string("none")
                                : std::to_string(names.size()) + ": " + joinNames(names)));
        }
        resolveReferences();
        // A template may leave a required field to the scenes that use it; a scene is what runs.
        if (kind_ == FileKind::scene) checkRequiredFields();
        // Moved out with the ids, so finish can be called only once per reader.
        out.objects = std::move(order_);
        return out;
    }

    // ---- ReadContext
    void referObject(const std::string& id,
                     std::function<void(const std::shared_ptr<Object>&)> set) override {
        // Nothing is looked up yet. The place is stored with the id so that an unknown target can
        // be reported later as a fault of this field. The setter runs during finish, so whatever
        // it captures must live until then.
        Pending p;
        p.id = id;
        p.at = spot();
        p.setObject = std::move(set);
        pending_.push_back(std::move(p));
    }
    void referComponent(const std::string& id, std::type_index type, const char* typeName,
                        std::function<void(const std::shared_ptr<Component>&)> set) override {
        // Without a predicate, resolveReferences compares the exact type.
        referComponentMatching(id, type, typeName, {}, std::move(set));
    }
    void referComponentMatching(const std::string& id, std::type_index type, const char* typeName,
                                std::function<bool(const Component&)> isA,
                                std::function<void(const std::shared_ptr<Component>&)> set) override {
        Pending p;
        p.id = id;
        p.at = spot();
        p.component = true;
        p.type = type;
        p.rawTypeName = typeName ? typeName : "";  // type names from typeid live for the whole run
        p.isA = std::move(isA);
        p.setComponent = std::move(set);
        pending_.push_back(std::move(p));
    }
    Assets& assets() override { return assets_; }
    const TypeRegistry& registry() const override { return registry_; }

  private:
    // One entry of the file's list. Its shared_ptr keeps the object alive during reading, while
    // ids_ and order_ hold plain pointers.
    struct Entry {
        std::string id;
        std::shared_ptr<Object> owner;
        std::string parent;  // the declared parent's id; empty for a root
    };
    // Where a reference was read; the file is the reader's own.
    struct Spot {
        std::string object;
        std::string component;
        std::string field;
    };
    Spot spot() const { return {here_.object, here_.component, here_.field}; }
    // Where reading is now; assigning in place keeps the file's name from being copied each time.
    void moveTo(std::string_view object, std::string_view component = {}, std::string_view field = {}) {
        // Parts left out by the caller are cleared, so the component or field of an earlier object
        // cannot slip into a later message.
        here_.object = object;
        here_.component = component;
        here_.field = field;
    }
    // A queued reference. The flag component tells which setter was given: setComponent, chosen by
    // type or isA, when it is true, and setObject when it is false.
    struct Pending {
        std::string id;
        Spot at;
        bool component = false;
        std::type_index type = typeid(void);
        const char* rawTypeName = "";
        std::function<bool(const Component&)> isA;  // empty: the exact type
        std::function<void(const std::shared_ptr<Object>&)> setObject;
        std::function<void(const std::shared_ptr<Component>&)> setComponent;
    };

    // Uses here_ as it stands, so the place has to be set before the check that may fail.
    [[noreturn]] void fail(const std::string& problem) const { throw SceneError(here_, problem); }

    static std::string brief(const json& value) {
        // Text of more than 60 bytes is cut to 57 and three dots, so a message does not carry a
        // whole object along.
        std::string text = value.dump();
        return text.size() > 60 ? text.substr(0, 57) + "..." : text;
    }

    void checkKeys(const json& object, std::span<const std::string_view> allowed, const std::string& what) {
        for (const auto& [key, value] : object.items()) {
            if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
            std::string list;
            for (auto k : allowed) list += (list.empty() ? "\"" : ", \"") + std::string(k) + "\"";
            std::string hint;
            // Reached only where "overrides" is not among the allowed keys, as in an object
            // without "template".
            if (key == "overrides")
                hint = " (\"overrides\" belong to a template instance, which has \"template\")";
            fail("unknown key \"" + key + "\" in " + what + hint + "; the keys are " + list);
        }
    }

    std::string typeNameOf(const Pending& p) const {
        // A reference may ask for a type the registry does not hold, for instance a base class
        // matched by isA; its name then comes from typeid.
        if (const TypeInfo* info = registry_.find(p.type)) return info->name;
        return demangle(p.rawTypeName);
    }

    void registerId(const std::string& id, Object* object) {
        // ids_ answers lookups and order_ keeps the sequence for the result. Both are filled here
        // and nowhere else, so they hold the same objects.
        if (!ids_.emplace(id, object).second) fail("the id \"" + id + "\" is used by two objects");
        order_.emplace_back(id, object);
    }

    Object* lookup(const std::string& id) const {
        auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : it->second;
    }

    // ---- phase 1: objects, components, plain fields

    void readEntry(const json& entry, std::size_t index) {
        // Until the id is known, the object goes by its position, counted from 0; components and
        // overrides are counted from 1.
        moveTo(numbered("objects[", index, "]"));
        if (!entry.is_object()) fail("each entry of \"objects\" is a JSON object, found " + brief(entry));
        auto id = entry.find("id");
        if (id == entry.end()) fail("the object has no \"id\"");
        here_.field = "id";
        if (!id->is_string()) fail("an id is a string, found " + brief(*id));
        const std::string name = id->get<std::string>();
        if (name.empty()) fail("an id may not be empty");
        // With '/' kept out of an entry's id, "p1/body" can only mean the object body inside the
        // instance p1, so inner ids cannot collide with those of entries.
        if (name.find_first_of("/#") != std::string::npos)
            fail("the id \"" + name +
                 "\" contains '/' or '#', which references use to reach into template instances "
                 "and to pick a component");
        moveTo(name);
        // registerId would refuse the duplicate too, but only after a template had been loaded and
        // copied.
        if (lookup(name)) fail("the id \"" + name + "\" is used by two objects");

        Entry made;
        made.id = name;
        // The presence of the key decides, whatever its value; loadTemplate then refuses a value
        // that is not a path.
        const bool instance = entry.contains("template");
        checkKeys(entry, instance ? std::span<const std::string_view>(kInstanceKeys) : kObjectKeys,
                  instance ? "a template instance" : "an object");
        const Template* source = nullptr;
        detail::TreeCopy copy;
        if (instance) {
            source = loadTemplate(entry.at("template"));
            // The shared template stays as it is. copy.objects leads from each of its objects to
            // the twin made for this instance, and both the inner ids and the overrides go through
            // that map.
            copy = detail::copyTree(source->root(), registry_);
            made.owner = copy.root;
        } else {
            made.owner = std::make_shared<Object>(name);
        }
        // The copied root takes the instance's id and loses its own. A template with the root car
        // and the child wheel, used as "p1", registers "p1" and "p1/wheel"; there is no "p1/car".
        registerId(name, made.owner.get());
        if (instance) {
            // The instance's own objects, reachable from the scene as "<instanceId>/<innerId>".
            for (const auto& [innerId, inner] : source->ids())
                if (inner != &source->root()) registerId(name + "/" + innerId, copy.objects.at(inner));
        }
        readProperties(entry, *made.owner, made);
        if (auto components = entry.find("components"); components != entry.end())
            readComponents(*components, *made.owner);
        // Overrides run after the entry's own components are added, so an index such as "#2" on
        // the root counts those as well.
        if (instance) {
            if (auto overrides = entry.find("overrides"); overrides != entry.end())
                readOverrides(*overrides, *source, copy, name);
        }
        entries_.push_back(std::move(made));
    }

    const Template* loadTemplate(const json& path) {
        here_.field = "template";
        if (!path.is_string() || path.get<std::string>().empty())
            fail("\"template\" is the content path of a template file, found " + brief(path));
        std::shared_ptr<const Template> loaded;
        try {
            // May read the template's file right here, through the loader set by
            // registerTemplateLoader and with a FileReader of its own; templates inside templates
            // recurse in this way.
            loaded = assets_.load<Template>(path.get<std::string>());
        } catch (const SceneError& e) {
            // A fault inside the template keeps its own place, and this entry is added as its
            // user. SceneError derives from std::exception, so this clause must come before the
            // general one, which puts the blame on this entry instead.
            throw e.usedFrom(here_);
        } catch (const std::exception& e) {
            fail(e.what());
        }
        if (!loaded) fail("the template \"" + path.get<std::string>() + "\" could not be loaded");
        here_.field.clear();
        return loaded.get();
    }

    // Reads one optional key. When it is absent the result is false and out is left alone, so a
    // caller can pass the present value in and have it kept.
    template <class M>
    bool readValue(const json& entry, const char* key, M& out) {
        auto it = entry.find(key);
        if (it == entry.end()) return false;
        // The field is part of the place only while it is read. A throw leaves it set, which gives
        // the message its field; success clears it again.
        here_.field = key;
        try {
            FieldCodec<M>::read(*it, out, *this);
        } catch (const FieldError& e) {
            // The codec's error says what is wrong with the value; the place is added here.
            fail(e.what());
        }
        here_.field.clear();
        return true;
    }

    void readProperties(const json& entry, Object& object, Entry& made) {
        // The id names the object unless the file names it; an instance's values replace the template
        // root's only where the file gives them.
        std::string text = made.id;
        readValue(entry, "name", text);
        object.setName(text);
        // Without a tag in the file, text still holds the name, so the setter must run only when
        // readValue returns true. The same goes for flag and its two setters.
        if (readValue(entry, "tag", text)) object.setTag(text);
        bool flag = true;
        if (readValue(entry, "active", flag)) object.setActive(flag);
        if (readValue(entry, "surviveSceneLoad", flag)) object.setSurvivesSceneLoad(flag);
        // Starts from the placement the object already has, so an instance keeps the template
        // root's position, rotation or scale where the file is silent.
        Placement placement = object.localPlacement();
        if (auto position = entry.find("position"); position != entry.end()) {
            // Saved because reading the value may overwrite it: [1, 2] over a template root at z =
            // 5 must end at z = 5.
            const float z = placement.position.z;
            readValue(entry, "position", placement.position);
            if (position->is_array() && position->size() == 2) placement.position.z = z;  // [x, y] keeps z
        }
        readValue(entry, "rotation", placement.rotation);
        readValue(entry, "scale", placement.scale);
        object.setLocalPlacement(placement);
        if (auto parent = entry.find("parent"); parent != entry.end()) {
            here_.field = "parent";
            if (!parent->is_string() || parent->get<std::string>().empty())
                fail("\"parent\" is the id of another object in this file, found " + brief(*parent));
            // Only the id is kept, since the parent may stand further down the file; attachParents
            // looks it up once all objects exist.
            made.parent = parent->get<std::string>();
            here_.field.clear();
        }
    }

    void readComponents(const json& list, Object& object) {
        here_.field = "components";
        if (!list.is_array()) fail("\"components\" is a list, found " + brief(list));
        here_.field.clear();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& entry = list[i];
            here_.component = numbered("#", i + 1);  // until its type is known
            if (!entry.is_object())
                fail("a component is a JSON object {\"type\": ..., \"fields\": {...}}, found " +
                     brief(entry));
            checkKeys(entry, kComponentKeys, "a component");
            // Found before anything is created, so the messages below can name the type instead of
            // the number.
            const TypeInfo& type = findType(entry);
            here_.component = type.name;
            std::shared_ptr<Component> component = type.create();
            bool enabled = true;
            if (readValue(entry, "enabled", enabled)) component->setEnabled(enabled);
            object.addComponent(component);
            // The last argument is false because the parser refuses equal keys, so a field cannot
            // come twice within one "fields" object.
            if (auto fields = entry.find("fields"); fields != entry.end())
                readFields(*fields, *component, type, false);
        }
        here_.component.clear();
    }

    const TypeInfo& findType(const json& entry) {
        // Leaves here_.component alone: a component and an override label themselves differently
        // once the type is known.
        auto type = entry.find("type");
        if (type == entry.end()) fail("the component has no \"type\"");
        here_.field = "type";
        if (!type->is_string()) fail("\"type\" is the name of a component type, found " + brief(*type));
        const std::string name = type->get<std::string>();
        const TypeInfo* info = registry_.find(name);
        if (!info) fail("unknown component type \"" + name + "\"" + nearTypeNames(name));
        here_.field.clear();
        return *info;
    }

    // Names that differ only in letter case are the likely slip.
    std::string nearTypeNames(const std::string& name) const {
        auto lower = [](std::string s) {
            // std::tolower is defined only for unsigned char values and EOF, so a negative char
            // must not reach it.
            std::transform(s.begin(), s.end(), s.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return s;
        };
        // The first match is the one suggested: "playercontroller" leads to "PlayerController".
        for (const TypeInfo* info : registry_.all())
            if (lower(info->name) == lower(name)) return " (did you mean \"" + info->name + "\"?)";
        return "";
    }

    void readFields(const json& fields, Component& component, const TypeInfo& type, bool overriding) {
        here_.field = "fields";
        if (!fields.is_object())
            fail("\"fields\" is a JSON object of field names and values, found " + brief(fields));
        here_.field.clear();
        // nlohmann::json keeps an object's keys sorted, so fields are read in alphabetical order
        // and not as written; no field may count on one above it having been read.
        for (const auto& [key, value] : fields.items()) {
            const FieldInfo* field = type.findField(key);
            here_.field = key;
            if (!field) {
                std::vector<std::string> names;
                for (const auto& f : type.fields) names.push_back(f.name);
                fail("unknown field \"" + key + "\"; " + type.name +
                     (names.empty() ? " has no fields" : " has " + joinNames(names)));
            }
            // Reading a field a second time would drop references that are still to be resolved.
            if (overriding && !overridden_.insert({&component, field}).second)
                fail("the field is overridden twice for this component");
            try {
                field->read(component, value, *this);
            } catch (const FieldError& e) {
                fail(e.what());
            } catch (const SceneError& e) {
                // Reading a field can load another file that is refused itself. That file stays
                // the place of the fault, and this field is recorded as its user.
                throw e.usedFrom(here_);
            } catch (const std::exception& e) {
                fail(e.what());
            }
        }
        here_.field.clear();
    }

    void readOverrides(const json& list, const Template& source, const detail::TreeCopy& copy,
                       const std::string& id) {
        here_.field = "overrides";
        if (!list.is_array()) fail("\"overrides\" is a list, found " + brief(list));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& entry = list[i];
            // Begins afresh for each override, since the one before has moved the place to its own
            // target. Until the type is known the label is a number.
            moveTo(id, numbered("override #", i + 1));
            if (!entry.is_object())
                fail(
                    "an override is a JSON object {\"object\": ..., \"type\": ..., \"fields\": {...}}, "
                    "found " +
                    brief(entry));
            checkKeys(entry, kOverrideKeys, "an override");
            // Stays empty when "object" is left out, which means the template's root.
            std::string target;
            if (auto object = entry.find("object"); object != entry.end()) {
                here_.field = "object";
                if (!object->is_string())
                    fail("\"object\" is the id of an object inside the template (\"\" for its root), found " +
                         brief(*object));
                target = object->get<std::string>();
            }
            // The number counts components, not objects: "wheel#2" with the type T means the
            // second T on the object wheel.
            auto [innerId, index] = splitIndex(target);
            if (index == 0) fail("\"" + target + "\" ends in a '#' that is not followed by a number from 1");
            // Ids in an override are those of the template, so they are looked up there; the
            // copy's map then leads to this instance's object.
            const Object* inner = source.find(innerId);
            if (!inner) {
                std::vector<std::string> names;
                for (const auto& [name, object] : source.ids()) names.push_back("\"" + name + "\"");
                fail("the template " + source.path() + " has no object \"" + innerId +
                     "\"; its objects are " + joinNames(names));
            }
            Object& object = *copy.objects.at(inner);
            // The scene knows the root by the instance's id, whether the override leaves the
            // target empty or names the root. Inside "p1", "wheel" becomes "p1/wheel".
            const std::string sceneId = innerId.empty() || inner == &source.root() ? id : id + "/" + innerId;
            here_.object = sceneId;
            here_.field.clear();
            const TypeInfo& type = findType(entry);
            here_.component = "override of " + type.name;
            // The exact type is asked for, so a component of a derived class does not count
            // towards the index.
            Component* component = nthComponent(object, index, [&type](const Component& c) {
                return std::type_index(typeid(c)) == type.type;
            });
            if (!component)
                fail(missingComponent(sceneId, type.name, index, object, [&type](const Component& c) {
                    return std::type_index(typeid(c)) == type.type;
                }));
            bool enabled = true;
            if (readValue(entry, "enabled", enabled)) component->setEnabled(enabled);
            // With true, readFields refuses a field that an earlier override has set on the same
            // component.
            if (auto fields = entry.find("fields"); fields != entry.end())
                readFields(*fields, *component, type, true);
        }
        moveTo(id);
    }

    // Counts matches from 1, in the order of components(). With n = 2 and matches at positions 0
    // and 3, the one at 3 is returned; null means fewer than n matches.
    template <class Match>
    static Component* nthComponent(const Object& object, int n, const Match& matches) {
        int seen = 0;
        for (const auto& c : object.components())
            if (matches(*c) && ++seen == n) return c.get();
        return nullptr;
    }

    // Counts again to tell two cases apart: no match at all, or too few, as in "has 2 T, so there
    // is no 3rd one".
    template <class Match>
    static std::string missingComponent(const std::string& id, const std::string& typeName, int n,
                                        const Object& object, const Match& matches) {
        int count = 0;
        for (const auto& c : object.components())
            if (matches(*c)) ++count;
        if (count == 0) return "the object \"" + id + "\" has no " + typeName;
        return "the object \"" + id + "\" has " + std::to_string(count) + " " + typeName +
               ", so there is no " + ordinal(n) + " one";
    }

    // ---- phase 2: parents

    void attachParents() {
        // The declared links are gathered here and tried out first. addChild runs only at the end,
        // once all parents are found and no cycle is left among them.
        std::unordered_map<const Object*, Object*> declared;
        std::unordered_map<const Object*, std::string> names;
        for (const auto& [id, object] : order_) names.emplace(object, id);
        for (const auto& entry : entries_) {
            if (entry.parent.empty()) continue;
            moveTo(entry.id, "", "parent");
            // The id may reach into an instance, as in "p1/seat", so an entry can hang below any
            // object of a copied template.
            Object* parent = lookup(entry.parent);
            if (!parent) fail(noSuchObject(entry.parent));
            if (parent == entry.owner.get()) fail("an object cannot be its own parent");
            declared[entry.owner.get()] = parent;
        }
        // Objects inside an instance already hang under its root; entries hang where they say.
        auto parentOf = [&declared](const Object* o) -> const Object* {
            // Declared links go first, the copied tree second. Together they expose an instance p1
            // whose parent is its own "p1/body": body leads up to p1 by the tree, and p1 back to
            // body by declaration.
            auto it = declared.find(o);
            return it != declared.end() ? it->second : o->parent();
        };
        // Each walk up the parents stops at an object an earlier walk has passed, so the check takes
        // time linear in the number of objects however deep they nest. A walk that meets itself has
        // found a cycle; the first entry of the file on one is reported.
        enum class Walk : unsigned char { unseen, onThisWalk, passed };
        std::unordered_map<const Object*, Walk> walked;
        // Leads from an object back to its position in the file. Objects inside an instance have
        // none.
        std::unordered_map<const Object*, std::size_t> entryIndex;
        for (std::size_t i = 0; i < entries_.size(); ++i) entryIndex.emplace(entries_[i].owner.get(), i);
        std::size_t firstOnCycle = entries_.size();
        std::vector<const Object*> walk;
        for (const auto& entry : entries_) {
            if (entry.parent.empty()) continue;
            walk.clear();
            const Object* at = entry.owner.get();
            // The index operator adds an object not met before with the enum's zero value, unseen,
            // so the map needs no filling beforehand.
            for (; at && walked[at] == Walk::unseen; at = parentOf(at)) {
                walked[at] = Walk::onThisWalk;
                walk.push_back(at);
            }
            // Take a -> b -> c -> b: the walk from a holds a, b, c and stops at b. What lies from
            // b to the end is the cycle, while a only leads into it. Objects without an entry are
            // skipped, but some entry is on the cycle, since only a declared parent can close one.
            if (at && walked[at] == Walk::onThisWalk)
                for (auto it = std::find(walk.begin(), walk.end(), at); it != walk.end(); ++it)
                    if (auto index = entryIndex.find(*it); index != entryIndex.end())
                        firstOnCycle = std::min(firstOnCycle, index->second);
            // Marked only when the walk is over; done earlier, a walk could not tell its own
            // objects from those of an older walk.
            for (const Object* passed : walk) walked[passed] = Walk::passed;
        }
        if (firstOnCycle < entries_.size()) {
            const Entry& entry = entries_[firstOnCycle];
            const Object* self = entry.owner.get();
            std::string chain = "\"" + entry.id + "\"";
            // Ends because self is on the cycle; begun at an entry that merely leads into it, this
            // loop would not come back. For b and c above the message reads "b" -> "c" -> "b".
            for (const Object* at = parentOf(self); at != self; at = parentOf(at))
                chain += " -> \"" + names[at] + "\"";
            moveTo(entry.id, "", "parent");
            fail("the parents form a cycle: " + chain + " -> \"" + entry.id + "\"");
        }
        for (const auto& entry : entries_) {
            if (entry.parent.empty()) continue;
            // The object is asked and not the JSON, so a flag that came with a template's root
            // counts too.
            if (entry.owner->survivesSceneLoad()) {
                moveTo(entry.id, "", "surviveSceneLoad");
                fail("only a root object can survive a scene load; this one has the parent \"" +
                     entry.parent + "\"");
            }
            lookup(entry.parent)->addChild(entry.owner);
        }
    }

    std::string noSuchObject(const std::string& id) const {
        std::string hint;
        // Splits at the first '/', as an entry's id has none: for "p1/gun/barl" with p1 known, the
        // hint says that p1 has no object "gun/barl".
        if (auto slash = id.find('/'); slash != std::string::npos && lookup(id.substr(0, slash)))
            hint = " (the template instance \"" + id.substr(0, slash) + "\" has no object \"" +
                   id.substr(slash + 1) + "\")";
        return "no object in this file has the id \"" + id + "\"" + hint;
    }

    // ---- phase 3: references

    void resolveReferences() {
        for (const Pending& p : pending_) {
            // Back to where the reference was read, so the messages below name the field that
            // holds it.
            here_.object = p.at.object;
            here_.component = p.at.component;
            here_.field = p.at.field;
            auto [id, index] = splitIndex(p.id);
            if (!p.component) {
                // The two differ as soon as there is a '#', so even "car#1" is refused for an
                // object.
                if (id != p.id)
                    fail("\"" + p.id + "\" picks a component, but this field refers to an object");
                Object* target = lookup(id);
                if (!target) fail(noSuchObject(id));
                // The maps hold plain pointers; shared_from_this joins the ownership that already
                // exists instead of starting a second one.
                p.setObject(target->shared_from_this());
                continue;
            }
            if (index == 0) fail("\"" + p.id + "\" ends in a '#' that is not followed by a number from 1");
            Object* target = lookup(id);
            if (!target) fail(noSuchObject(id));
            // With isA, each component it accepts is counted, so "#2" may land on another class
            // than the first match.
            auto matches = [&p](const Component& c) {
                return p.isA ? p.isA(c) : std::type_index(typeid(c)) == p.type;
            };
            Component* component = nthComponent(*target, index, matches);
            if (!component) fail(missingComponent(id, typeNameOf(p), index, *target, matches));
            p.setComponent(component->shared_from_this());
        }
    }

    // ---- phase 4: what the code uses without looking first

    void checkRequiredFields() {
        // Objects inside instances are checked as well, so a field that a template leaves empty
        // has to be filled by an override in the scene.
        for (const auto& [id, object] : order_)
            for (const auto& component : object->components()) {
                const TypeInfo* type = registry_.find(*component);
                // Without type information there is no list of fields to check.
                if (!type) continue;
                for (const FieldInfo& field : type->fields) {
                    // A field without an isUnset function is not required. The first empty one
                    // ends the reading.
                    if (!field.isUnset || !field.isUnset(*component)) continue;
                    moveTo(id, type->name, field.name);
                    fail("the field is required, and the file leaves it empty");
                }
            }
    }

    const TypeRegistry& registry_;
    Assets& assets_;
    std::string file_;
    FileKind kind_;
    Place here_;                     // where reading is now, for messages and for the references read there
    const json* objects_ = nullptr;  // the file's "objects", once begun
    std::size_t next_ = 0;           // the next of them to read
    std::vector<Entry> entries_;
    // By full id, such as "p1/body" for an object inside an instance.
    std::unordered_map<std::string, Object*> ids_;
    // The same objects in order of registration; this list becomes the objects of the result.
    std::vector<std::pair<std::string, Object*>> order_;
    std::vector<Pending> pending_;
    // What overrides have set so far. Each instance has its own copies of the components, so the
    // same override in two instances does not clash.
    std::set<std::pair<const Component*, const FieldInfo*>> overridden_;
};

SceneContents readDocument(const TypeRegistry& registry, Assets& assets, std::string_view text,
                           std::string name, FileKind kind) {
    // Declared before the reader, which keeps a pointer into it, and alive until the contents are
    // returned.
    const json document = parseJsonDocument(text, name);
    FileReader reader(registry, assets, std::move(name), kind);
    return reader.read(document);
}

SceneContents readFileAt(const TypeRegistry& registry, Assets& assets, const fs::path& file, std::string name,
                         FileKind kind) {
    const std::string text = readWholeFile(file, name);
    return readDocument(registry, assets, text, std::move(name), kind);
}

// ------------------------------------------------------------------ reports

class ReportNames final : public WriteContext {
  public:
    ReportNames(const SceneContents& contents, const TypeRegistry& registry, const Assets& assets)
        : registry_(registry), assets_(assets) {
        // The reverse of the reader's map, from object to id, so that a reference is shown as a
        // file would spell it.
        for (const auto& [id, object] : contents.objects) ids_.emplace(object, id);
    }
    void object(const Object& target, json& out) const override { out = idOf(target); }
    void component(const Component& target, const std::function<bool(const Component&)>& isA,
                   json& out) const override {
        // A component that sits on no object has no id to be named by.
        if (!target.attached()) {
            out = nullptr;
            return;
        }
        // Counts the accepted components up to and including the target. The second one on car
        // gives "car#2"; the first gives plain "car", which splitIndex reads as number 1.
        int n = 0;
        for (const auto& c : target.object().components()) {
            if (isA(*c)) ++n;
            if (c.get() == &target) break;
        }
        out = n <= 1 ? idOf(target.object()) : idOf(target.object()) + "#" + std::to_string(n);
    }
    void asset(const void* asset, json& out) const override {
        // An asset for which Assets gives no path is shown as null.
        const std::string path = assets_.pathOf(asset);
        if (path.empty())
            out = nullptr;
        else
            out = path;
    }
    const TypeRegistry& registry() const override { return registry_; }

    // Objects outside the file (none, for a file just read) are shown by name.
    std::string idOf(const Object& target) const {
        auto it = ids_.find(&target);
        return it == ids_.end() ? target.name() : it->second;
    }

  private:
    const TypeRegistry& registry_;
    const Assets& assets_;
    std::unordered_map<const Object*, std::string> ids_;
};

}  // namespace

// ------------------------------------------------------------------ public

Object* SceneContents::find(std::string_view id) const {
    // Goes through the list in linear time. The reader has refused equal ids, so the first match
    // is the only one.
    for (const auto& [name, object] : objects)
        if (name == id) return object;
    return nullptr;
}

SceneLoader::SceneLoader(const TypeRegistry& registry, Assets& assets)
    : registry_(registry), assets_(assets) {
    registerTemplateLoader(assets, registry);
}

// What a reading keeps between steps. From begin on, the reader points into document, which must
// not be assigned again.
struct SceneReading::State {
    fs::path file;
    std::string name;
    FileKind kind;
    FileReader reader;
    json document;
    bool begun = false;
    std::optional<SceneContents> contents;
};

// Only resolves the path, so a file that does not exist is refused here, while one with broken
// contents is refused by a later step.
SceneReading::SceneReading(const SceneLoader& loader, std::string_view path, FileKind kind) {
    fs::path file;
    try {
        file = loader.assets().resolve(path, ".json");
    } catch (const AssetError& e) {
        throw SceneError(Place{std::string(path)}, e.what());
    }
    // From here on messages use the name that Assets gives the file, not the spelling the caller
    // passed in.
    std::string name = loader.assets().nameOf(file);
    state_ = std::make_unique<State>(
        State{file, name, kind, FileReader(loader.registry(), loader.assets(), name, kind), {}, false, {}});
}

// Defined here because State is complete only in this file, and unique_ptr needs the full type to
// delete it.
SceneReading::~SceneReading() = default;

bool SceneReading::step(Clock::time_point deadline) {
    State& s = *state_;
    // Calling again after the end does nothing and gives the same answer.
    if (s.contents) return false;
    // The first step opens and parses the whole file and reads no object yet. Parsing is one
    // piece, so the deadline is not looked at.
    if (!s.begun) {
        s.document = parseJsonDocument(readWholeFile(s.file, s.name), s.name);
        s.reader.begin(s.document);
        s.begun = true;
        return true;
    }
    if (s.reader.readSome(deadline)) return true;
    // The step that reads the last object also attaches parents and resolves references, even if
    // the deadline has passed by then.
    s.contents = s.reader.finish();
    return false;
}

SceneContents& SceneReading::contents() {
    // A logic_error and not a SceneError: the caller asked before step had returned false, and the
    // file is not to blame.
    if (!state_->contents) throw std::logic_error("the scene file " + state_->name + " is not read yet");
    return *state_->contents;
}

SceneContents SceneLoader::read(std::string_view path, FileKind kind) {
    SceneReading reading(*this, path, kind);
    while (reading.step(SceneReading::Clock::time_point::max())) {
    }
    // contents() returns a reference, so without std::move the result would be copied.
    return std::move(reading.contents());
}

// fileName serves messages and the file of the result. The text itself is not looked for on disk,
// though templates it names are loaded through Assets.
SceneContents SceneLoader::readText(std::string_view text, std::string fileName, FileKind kind) {
    return readDocument(registry_, assets_, text, std::move(fileName), kind);
}

SceneReport SceneLoader::check(std::string_view path, FileKind kind) {
    SceneReport report;
    report.contents = read(path, kind);
    // The descriptions hold plain pointers to objects owned by report.contents, so the two belong
    // together and travel in one report.
    report.objects = describeContents(report.contents, registry_, assets_);
    return report;
}

void registerTemplateLoader(Assets& assets, const TypeRegistry& registry) {
    // The files being read right now, innermost last: a template met again while it is being read
    // uses itself and would never finish.
    auto reading = std::make_shared<std::vector<fs::path>>();
    // A nested template calls this same lambda again, and the captured shared_ptr lets every level
    // see one list. The registry is captured by reference, so it must live as long as assets may
    // load templates.
    assets.setLoader<Template>(
        [&registry, reading](Assets& assets, const fs::path& file, const std::string& path) {
            const std::string name = assets.nameOf(file);
            if (std::find(reading->begin(), reading->end(), file) != reading->end()) {
                std::string chain;
                // With A using B and B using A, the list holds A and B when A comes round again,
                // and the message ends in "A -> B -> A".
                for (const auto& f : *reading) chain += assets.nameOf(f) + " -> ";
                throw SceneError(Place{name}, "the template uses itself: " + chain + name);
            }
            reading->push_back(file);
            // Takes the file off the list on a throw as well as on return; otherwise a template
            // that failed once would be taken for one using itself at the next try. Nested loads
            // have removed their own files by then, so the last entry is this one.
            struct Done {
                std::vector<fs::path>& list;
                ~Done() { list.pop_back(); }
            } done{*reading};
            SceneContents contents = readFileAt(registry, assets, file, name, FileKind::templateFile);
            Template::Ids ids;
            ids.reserve(contents.objects.size());
            for (const auto& [id, object] : contents.objects) ids.emplace_back(id, object);
            // The reader has refused a template with any other number of roots than one, so
            // front() has an element. The ids carry plain pointers into the tree below that root.
            return std::make_shared<const Template>(path, contents.roots.front(), std::move(ids));
        },
        ".json");
}

std::vector<ObjectReport> describeContents(const SceneContents& contents, const TypeRegistry& registry,
                                           const Assets& assets) {
    const ReportNames names(contents, registry, assets);
    std::vector<ObjectReport> out;
    out.reserve(contents.objects.size());
    for (const auto& [id, object] : contents.objects) {
        ObjectReport report;
        report.id = id;
        report.object = object;
        // Left at its default for a root.
        if (object->parent()) report.parent = names.idOf(*object->parent());
        for (const auto& component : object->components()) {
            ComponentReport c;
            c.component = component.get();
            c.enabled = component->enabled();
            const TypeInfo* type = registry.find(*component);
            const Component& described = *component;
            // A type that is not registered is still reported, by its demangled name and without
            // fields. typeid on the reference gives the component's actual class, not the base.
            c.type = type ? type->name : demangle(typeid(described).name());
            if (type)
                for (const auto& field : type->fields)
                    if (field.write) {
                        // Starts as null and is filled by write; a field without a write function
                        // is left out of the report.
                        FieldReport value{field.name, field.typeName, nullptr};
                        field.write(*component, names, value.value);
                        c.fields.push_back(std::move(value));
                    }
            report.components.push_back(std::move(c));
        }
        out.push_back(std::move(report));
    }
    return out;
}

std::vector<Object*> loadSceneFile(World& world, const TypeRegistry& registry, Assets& assets,
                                   std::string_view path) {
    SceneLoader loader(registry, assets);
    // The file is read to its end before the world is touched, so a refused file adds nothing to
    // it.
    SceneContents contents = loader.read(path);
    std::vector<Object*> roots;
    // The pointers returned own nothing; they stay valid only while something else keeps the
    // adopted objects alive.
    for (const auto& root : contents.roots) roots.push_back(root.get());
    world.adopt(contents.roots);
    return roots;
}

}  // namespace engine
