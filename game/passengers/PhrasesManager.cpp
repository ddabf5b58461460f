#include "game/passengers/PhrasesManager.h"

#include "engine/core/World.h"

namespace moltrip {

engine::Ref<PhrasesManager> PhrasesManager::instance;

void PhrasesManager::describe(engine::TypeBuilder<PhrasesManager>& type) { type.field("phrases", &PhrasesManager::phrases); }

std::string PhrasesManager::GetPhrase() {
    // An empty list is a level mistake (the level checker reports it); a silent passenger beats a crash.
    if (phrases.empty()) return "";
    return world().random().pick(phrases);
}

}  // namespace moltrip
