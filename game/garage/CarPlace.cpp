/*
 * Shows the chosen car on this component's own object by reading the saved id and passing it to
 * the picture helpers. UpdateCar reads the store afresh each time, so it must be called again
 * after the choice changes.
 */
#include "game/garage/CarPlace.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "game/garage/CarPictures.h"
#include "game/levels/SavedKeys.h"

namespace moltrip {

void CarPlace::describe(engine::TypeBuilder<CarPlace>& type) {
    type.field("useUI", &CarPlace::useUI).method("UpdateCar", &CarPlace::UpdateCar);
}

void CarPlace::UpdateCar() {
    const int carId = world().service<engine::KeyValueStore>().readInt(keys::kCarId, 0);
    // Only the component that useUI selects is looked up, so at most one pointer is set; neither
    // set means a wrongly configured object.
    auto* image = useUI ? getComponent<engine::Image>() : nullptr;
    auto* renderer = useUI ? nullptr : getComponent<engine::SpriteRenderer>();
    if (image) {
        putChosenCarPicture(world(), carId, *image);
    } else if (renderer) {
        putChosenCarPicture(world(), carId, *renderer);
    } else {
        engine::Log::error("CarPlace on \"" + object().name() + "\": the object has no " +
                           (useUI ? "Image" : "SpriteRenderer") + " to show the car on");
    }
}

}  // namespace moltrip
