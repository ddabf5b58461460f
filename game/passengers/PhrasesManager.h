#pragma once
// The level's parting phrases; hands out one at random.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class PhrasesManager : public engine::Component {
  public:
    static engine::Ref<PhrasesManager> instance;
    std::vector<std::string> phrases;  // at least one

    // Every phrase equally likely; the same one may come twice in a row.
    std::string GetPhrase();

    static void describe(engine::TypeBuilder<PhrasesManager>& type);

  protected:
    void onCreate() override { instance = engine::refTo(*this); }
};

}  // namespace moltrip
