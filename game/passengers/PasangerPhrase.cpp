/*
 * Fills a speech bubble with a phrase and schedules the whole bubble's removal after the given
 * lifetime. Its canvas takes the scene's main camera at each enable.
 */
#include "game/passengers/PasangerPhrase.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace moltrip {

void PasangerPhrase::describe(engine::TypeBuilder<PasangerPhrase>& type) {
    type.field("text", &PasangerPhrase::text, engine::required);
}

void PasangerPhrase::onEnable() {
    getComponent<engine::Canvas>()->camera = engine::refTo(engine::Camera::main(world()));
}

void PasangerPhrase::Appear(std::string phrase, float lifeTime) {
    text->setText(std::move(phrase));
    world().remove(object(), lifeTime);
}

}  // namespace moltrip
