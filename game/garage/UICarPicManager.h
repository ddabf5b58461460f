#pragma once
// The garage: it numbers its car buttons when it starts (a button's place in the find-all query is
// its car's index, its picture and its saved key) and decides what each press does. Every car costs
// `price`. A press visits every button: the pressed car is chosen when it is owned, or bought and
// chosen when the saved money covers the price; every other button goes back to owned or locked.
//
// The starting car (0) is owned from the first launch, as the chosen-car displays show it; every other
// car starts locked. One thing that looks odd is the saved data's behaviour and is kept: a press on a
// locked car the player cannot afford still takes the border off the chosen car (it is saved as
// owned) while "Car ID" keeps naming it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class UICarChoose;

class UICarPicManager : public engine::Component {
  public:
    int price = 1000;  // of every car, in saved money
    // The car buttons, in car order: replaced by the active buttons when the garage starts.
    std::vector<engine::Ref<UICarChoose>> carButtons;

    void ClickOnCar(int pressed);

    static void describe(engine::TypeBuilder<UICarPicManager>& type);

  protected:
    void onStart() override;

  private:
    void choose(UICarChoose& button);
};

}  // namespace moltrip
