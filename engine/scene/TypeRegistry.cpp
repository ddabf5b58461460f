/*
 * Keeps the table of component types and answers lookups in it. A description is checked once,
 * when it is inserted, and stored under its name; the lookup by class points at that same entry. A
 * failed lookup gives a null pointer or an empty function, a duplicate registration ends the
 * process, and a field value outside its range throws FieldError.
 */
#include "engine/scene/TypeRegistry.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// 0.5, 1, 1e-06: the shortest text that reads back as the number.
std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

// Both bounds are inclusive and either may be missing. With between(0, 1), 1 passes and 1.5 throws
// "1.5 is out of range: the value must be within 0..1".
void detail::checkRange(double value, const FieldRule& rule) {
    const bool low = rule.minimum && value < *rule.minimum;
    const bool high = rule.maximum && value > *rule.maximum;
    if (!low && !high) return;
    // At least one bound is set by now, so when there is no minimum the last case can read the
    // maximum without testing it.
    std::string allowed = rule.minimum && rule.maximum
                              ? "within " + shortNumber(*rule.minimum) + ".." + shortNumber(*rule.maximum)
                          : rule.minimum ? "at least " + shortNumber(*rule.minimum)
                                         : "at most " + shortNumber(*rule.maximum);
    throw FieldError(shortNumber(value) + " is out of range: the value must be " + allowed);
}

// The result points into fields, so it holds only while that vector is unchanged.
const FieldInfo* TypeInfo::findField(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

// A delayedCall operation gives nullptr here, just as an unknown name does.
const MethodInfo* TypeInfo::findMethod(std::string_view methodName) const {
    const MethodInfo* found = findOperation(methodName);
    return found && found->bindable ? found : nullptr;
}

const MethodInfo* TypeInfo::findOperation(std::string_view operationName) const {
    for (const auto& m : methods)
        if (m.name == operationName) return &m;
    return nullptr;
}

// An unregistered type, an unknown name and an operation that takes an argument all give an empty
// function, so test the result before calling it.
std::function<void(Component&)> TypeRegistry::operation(const Component& component,
                                                        std::string_view name) const {
    const TypeInfo* type = find(component);
    const MethodInfo* found = type ? type->findOperation(name) : nullptr;
    if (!found || found->argument != ArgumentKind::none) return {};
    // The lambda owns a copy of call and does not point into the registry. The component is cast
    // without a check, so pass one of the type that was looked up.
    return [call = found->call](Component& c) { call(c, MethodArgument{}); };
}

void TypeRegistry::insert(TypeInfo info) {
    // Registering a name or a type twice is a mistake in the registration table, not in content.
    if (byName_.count(info.name) || byType_.count(info.type)) {
        std::fprintf(stderr, "component type '%s' is registered twice\n", info.name.c_str());
        std::abort();
    }
    // So is a describe() that names a field or an operation twice: the second would never be read.
    for (std::size_t i = 0; i < info.fields.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (info.fields[i].name == info.fields[j].name) {
                std::fprintf(stderr, "component type '%s' declares the field '%s' twice\n", info.name.c_str(),
                             info.fields[i].name.c_str());
                std::abort();
            }
    for (std::size_t i = 0; i < info.methods.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (info.methods[i].name == info.methods[j].name) {
                std::fprintf(stderr, "component type '%s' declares the operation '%s' twice\n",
                             info.name.c_str(), info.methods[i].name.c_str());
                std::abort();
            }
    // Read out first, because the next statement moves info away.
    const std::type_index type = info.type;
    const auto placed = byName_.emplace(info.name, std::move(info)).first;
    byType_.emplace(type, &placed->second);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

// Matches the exact class: a class derived from a registered one is not found unless it is
// registered too.
const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// The order is by name, as the map sorts it, not by registration.
std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : byName_) out.push_back(&info);
    return out;
}

}  // namespace engine
