/*
 * Picks one of the phrases the scene supplies using the world's random source, and holds the
 * static reference to this component.
 */
#include "game/passengers/PhrasesManager.h"

#include "engine/core/World.h"

namespace moltrip {

engine::Ref<PhrasesManager> PhrasesManager::instance;

void PhrasesManager::describe(engine::TypeBuilder<PhrasesManager>& type) {
    type.field("phrases", &PhrasesManager::phrases, engine::required);
}

std::string PhrasesManager::GetPhrase() { return world().random().pick(phrases); }

}  // namespace moltrip
