#pragma once
// Where frames are drawn. Two backends share all drawing code (Painter): a window's renderer and a
// headless one that draws with SDL's software renderer into a surface of its own.

#include <filesystem>
#include <memory>

#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

class Painter;  // engine/render/Painter.h: the drawing code, which only the backends' files see

class RenderTarget {
  public:
    virtual ~RenderTarget();
    // The size of the output in pixels (for a window: its drawable size, which is larger than its
    // size in screen points on high-density displays).
    virtual void outputSize(int& width, int& height) const = 0;
    // Shows the frame drawn since the last present.
    virtual void present() = 0;
    Painter& painter() { return *painter_; }
    // The surface a software renderer draws this frame on, for writing pixels into directly;
    // nullptr when drawing goes to a GPU.
    virtual SDL_Surface* softwareSurface() const { return nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }

  protected:
    void attach(SDL_Renderer* renderer);  // called by the backends once they have a renderer
    void detach();                        // frees the painter's pictures before the renderer goes

  private:
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Painter> painter_;
};

// Draws with the software renderer into an offscreen surface: tests, the headless app, benchmarks.
class HeadlessTarget : public RenderTarget {
  public:
    explicit HeadlessTarget(int width = 720, int height = 1280);
    ~HeadlessTarget() override;

    void outputSize(int& width, int& height) const override;
    void present() override;

    SDL_Surface* surface() const { return surface_; }
    SDL_Surface* softwareSurface() const override { return surface_; }
    // The colour at an output pixel of the last presented frame, channels 0..1.
    Color pixel(int x, int y) const;
    // Writes the whole output as a PNG. Returns false (and logs) when it cannot.
    bool savePng(const std::filesystem::path& file) const;

  private:
    SDL_Surface* surface_ = nullptr;
};

// Draws into a window with the accelerated renderer, falling back to the software one; where OpenGL
// can only be drawn in software (Linux without a GPU device), with the software renderer.
class WindowTarget : public RenderTarget {
  public:
    // Throws std::runtime_error when no renderer can be made for the window.
    WindowTarget(SDL_Window* window, bool vsync);
    ~WindowTarget() override;

    void outputSize(int& width, int& height) const override;
    void present() override;
    // The window's surface, when the renderer is SDL's software one.
    SDL_Surface* softwareSurface() const override;
    bool vsync() const { return vsync_; }
    const char* rendererName() const;

  private:
    SDL_Window* window_;
    bool vsync_ = false;
    bool software_ = false;
};

}  // namespace engine
