#include "engine/render/RenderTarget.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Painter.h"

namespace engine {

RenderTarget::~RenderTarget() = default;

void RenderTarget::attach(SDL_Renderer* renderer) {
    renderer_ = renderer;
    painter_ = std::make_unique<Painter>(renderer);
}

void RenderTarget::detach() { painter_.reset(); }

// ---------------------------------------------------------------- headless

HeadlessTarget::HeadlessTarget(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface_)
        throw std::runtime_error(std::string("the headless output cannot be made: ") + SDL_GetError());
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer) {
        SDL_FreeSurface(surface_);
        throw std::runtime_error(std::string("the software renderer cannot be made: ") + SDL_GetError());
    }
    attach(renderer);
}

HeadlessTarget::~HeadlessTarget() {
    detach();
    SDL_DestroyRenderer(renderer());
    SDL_FreeSurface(surface_);
}

void HeadlessTarget::outputSize(int& width, int& height) const {
    width = surface_->w;
    height = surface_->h;
}

void HeadlessTarget::present() {
    // The software renderer queues its commands; presenting carries them out on the surface.
    SDL_RenderPresent(renderer());
}

Color HeadlessTarget::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    const auto* row =
        static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    const Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(value, surface_->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

bool HeadlessTarget::savePng(const std::filesystem::path& file) const {
    if (IMG_SavePNG(surface_, file.string().c_str()) != 0) {
        Log::error("the screenshot '" + file.string() + "' cannot be written: " + IMG_GetError());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- window

namespace {

// Whether OpenGL here can only be Mesa's software rasteriser: a Linux desktop without any GPU device
// (a virtual display, a container). There SDL's own software renderer draws our frames faster, and
// without the tens of megabytes that the OpenGL driver and its compiler take.
bool openGlIsSoftwareOnly() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    std::error_code error;
    for (const char* device : {"/dev/dri", "/dev/nvidiactl", "/dev/dxg"})
        if (std::filesystem::exists(device, error)) return false;
    return true;
#else
    return false;
#endif
}

}  // namespace

WindowTarget::WindowTarget(SDL_Window* window, bool vsync) : window_(window) {
    // Smooth scaling of pictures drawn larger or smaller than they were made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer's frame goes to the window as it is (on X11 through shared memory),
    // not uploaded each frame into a texture of an OpenGL renderer made for the purpose: that
    // renderer alone, on a machine without a GPU, costs the frame rate half and the process tens of
    // megabytes of driver.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL_RENDER_DRIVER, when set, names the renderer whatever this asks for.
    const bool software = openGlIsSoftwareOnly();
    Uint32 flags = (software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED) |
                   (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer && !software) {
        Log::warning(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) throw std::runtime_error(std::string("no renderer for the window: ") + SDL_GetError());
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        // The software renderer says it keeps to vsync when asked, but presents at once: the loop
        // must pace its frames itself.
        vsync_ = !software_ && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    attach(renderer);
}

WindowTarget::~WindowTarget() {
    detach();
    SDL_DestroyRenderer(renderer());
}

void WindowTarget::outputSize(int& width, int& height) const {
    if (SDL_GetRendererOutputSize(renderer(), &width, &height) != 0)
        SDL_GetWindowSize(window_, &width, &height);
}

void WindowTarget::present() { SDL_RenderPresent(renderer()); }

SDL_Surface* WindowTarget::softwareSurface() const {
    // The software renderer draws on the window's surface, which a resize replaces: asked anew for
    // every frame.
    return software_ ? SDL_GetWindowSurface(window_) : nullptr;
}

const char* WindowTarget::rendererName() const {
    static SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer(), &info) == 0 ? info.name : "unknown";
}

}  // namespace engine
