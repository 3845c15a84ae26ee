// Read-back of a 1920 x 1080 A8R8G8B8 render target into system memory through
// the device (GetRenderTargetData) against a bare glReadPixels of the same
// target, in one run. Goal: the device within 1.2x.
#include "GLBenchScene.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <vector>

namespace
{
using namespace glbench;

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

struct Target
{
    D3DRef<D3D9Surface> target;
    D3DRef<D3D9Surface> copy;
};

// The target, cleared and bound, and its system-memory copy; null without a device.
Target* GetTarget()
{
    Scene& s = GetScene();
    if (!s.device)
        return nullptr;
    static Target t = [&] {
        Target made;
        D3D9Device& d = *s.device;
        d.CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, 0, 0, false, made.target.Out());
        d.CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, made.copy.Out());
        return made;
    }();
    D3D9Device& d = *s.device;
    // A target as big as the back buffer at most needs its own depth surface: none here.
    d.SetDepthStencilSurface(nullptr);
    d.SetRenderTarget(0, t.target.Get());
    d.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0);
    return t.target ? &t : nullptr;
}

void BM_ReadBackThroughTheDevice(benchmark::State& state)
{
    Target* t = GetTarget();
    if (t == nullptr)
    {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    D3D9Device& d = *GetScene().device;
    for (auto _ : state)
    {
        d.GetRenderTargetData(t->target.Get(), t->copy.Get());
        benchmark::DoNotOptimize(t->copy->Data()->bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
    if (d.CountBackendErrors() != 0)
        state.SkipWithError("GL errors");
}
BENCHMARK(BM_ReadBackThroughTheDevice)->Unit(benchmark::kMillisecond);

void BM_BareReadPixels(benchmark::State& state)
{
    if (GetTarget() == nullptr)
    {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    // The device's framebuffer holds the target after the clear: read it as it is.
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glNamedFramebufferReadBuffer(static_cast<GLuint>(framebuffer), GL_COLOR_ATTACHMENT0);
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (auto _ : state)
    {
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}
BENCHMARK(BM_BareReadPixels)->Unit(benchmark::kMillisecond);
} // namespace
