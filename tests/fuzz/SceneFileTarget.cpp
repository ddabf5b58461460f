// Fuzz target: the scene loader reading a file as a scene and as a template, with the game's own
// component types and the shipped content behind it (templates, sprites and sounds by path). A file
// is either read or refused with one SceneError.

#include <memory>
#include <string_view>

#include "FuzzTarget.h"
#include "engine/EngineTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "game/GameTypes.h"

namespace {

struct Loader {
    engine::Assets assets{MOLTRIP_FUZZ_CONTENT};
    engine::TypeRegistry registry;
    std::unique_ptr<engine::SceneLoader> loader;

    Loader() {
        engine::registerEngineTypes(registry);
        moltrip::registerGameTypes(registry);
        engine::setCopyRegistry(&registry);
        engine::registerRenderAssets(assets);
        engine::registerAudioAssets(assets);
        loader = std::make_unique<engine::SceneLoader>(registry, assets);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Loader files;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto kind : {engine::FileKind::scene, engine::FileKind::templateFile}) {
        try {
            const engine::SceneContents contents = files.loader->readText(text, "Fuzz/Input.json", kind);
        } catch (const engine::SceneError&) {
        }
    }
    return 0;
}
