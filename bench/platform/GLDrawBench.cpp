// Small draws through the device front on OpenGL against the same GL calls
// made directly, in one run: each draw follows a change of one register.
// Goal: the front within 1.5x per draw. The front's benchmark runs first: the
// direct one binds its own GL objects behind the device's back.
#include "GLBenchScene.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstring>

namespace
{
using namespace glbench;

// Draws per iteration, so an iteration of 10 ms means 1 us per draw.
constexpr int kDraws = 10000;

// Everything that stays the same between draws is set once before the timed loop, which leaves the
// register change, the draw and the scene's begin and end to be measured.
void BM_DrawsThroughTheFront(benchmark::State& state)
{
    Scene& s = GetScene();
    if (!s.device)
    {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    D3D9Device& d = *s.device;
    d.SetVertexShader(s.vs.Get());
    d.SetPixelShader(s.ps.Get());
    d.SetVertexDeclaration(s.declaration.Get());
    d.SetStreamSource(0, s.vertices.Get(), 0, sizeof(Vertex));
    d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    float reg[4] = {1, 0, 0, 0};
    for (auto _ : state)
    {
        d.BeginScene();
        for (int i = 0; i < kDraws; ++i)
        {
            // Cycles through 1.00 to 1.07, so no two successive draws share a value: i = 7 gives
            // 1.07 and i = 8 gives 1.00 again. The last draw, i = 9999, also ends on 1.07, so the
            // next iteration starts with a change too.
            reg[0] = 1.0f + static_cast<float>(i & 7) * 0.01f;
            d.SetVertexShaderConstantF(0, reg, 1);
            d.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
        }
        d.EndScene();
        // GL may queue commands, so the wait belongs inside the timed loop; without it an
        // iteration could end before its draws are done. The direct loop waits in the same way.
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    // Checked after the loop to stay out of the timing; a run with GL errors is reported as failed
    // instead of as a time.
    if (d.CountBackendErrors() != 0)
        state.SkipWithError("GL errors");
}
// Benchmarks run in the order of registration by default, so this line has to stay above the other
// registration.
BENCHMARK(BM_DrawsThroughTheFront)->Unit(benchmark::kMillisecond);

// Creates its own objects but draws in the context that GetScene made, which is why it needs the
// scene's device although it never calls it.
void BM_SameGLCallsDirectly(benchmark::State& state)
{
    Scene& s = GetScene();
    if (!s.device)
    {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    // The same work as the front's back-end does: separable programs in a
    // pipeline, a vertex array by usage, a register block, a framebuffer object.
    const GLuint vs = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &kVertexShader);
    const GLuint ps = glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &kPixelShader);
    GLuint pipeline = 0, vertexArray = 0, buffers[2] = {}, target = 0, depth = 0, framebuffer = 0;
    glCreateProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vs);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, ps);
    glCreateBuffers(2, buffers);
    glNamedBufferData(buffers[0], sizeof kTriangle, kTriangle, GL_STATIC_DRAW);
    // 256 registers of 16 bytes, 4096 in all: the whole uniform block must have storage behind it,
    // though the loop rewrites just the first register.
    std::vector<uint8_t> zeros(256 * 16);
    glNamedBufferData(buffers[1], static_cast<GLsizeiptr>(zeros.size()), zeros.data(), GL_DYNAMIC_DRAW);
    glCreateVertexArrays(1, &vertexArray);
    glEnableVertexArrayAttrib(vertexArray, 0);
    glVertexArrayAttribFormat(vertexArray, 0, 3, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribBinding(vertexArray, 0, 0);
    glEnableVertexArrayAttrib(vertexArray, 14);
    // A colour 0xAARRGGBB lies in little-endian memory as B, G, R, A, which GL_BGRA puts back in
    // order; that format requires the normalised flag. 0xFFFF0000 is stored as 00 00 FF FF and
    // reaches the shader as opaque red.
    glVertexArrayAttribFormat(vertexArray, 14, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 12);
    glVertexArrayAttribBinding(vertexArray, 14, 0);
    glVertexArrayVertexBuffer(vertexArray, 0, buffers[0], 0, sizeof(Vertex));
    glCreateTextures(GL_TEXTURE_2D, 1, &target);
    glTextureStorage2D(target, 1, GL_RGBA8, 64, 64);
    glCreateTextures(GL_TEXTURE_2D, 1, &depth);
    glTextureStorage2D(depth, 1, GL_DEPTH24_STENCIL8, 64, 64);
    glCreateFramebuffers(1, &framebuffer);
    glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, target, 0);
    glNamedFramebufferTexture(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT, depth, 0);
    // The creation and set-up calls above name their objects directly and bind nothing, so the
    // draws depend on these four bindings.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBindProgramPipeline(pipeline);
    glBindVertexArray(vertexArray);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, buffers[1]);
    float reg[4] = {1, 0, 0, 0};
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            reg[0] = 1.0f + static_cast<float>(i & 7) * 0.01f;
            // 16 bytes are one vec4, c[0], the same amount the front's loop sets.
            glNamedBufferSubData(buffers[1], 0, 16, reg);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    // Deleting the bound framebuffer, vertex array and pipeline returns those bindings to 0, not
    // to what was bound before this function.
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    glDeleteTextures(1, &depth);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(2, buffers);
    glDeleteProgramPipelines(1, &pipeline);
    glDeleteProgram(vs);
    glDeleteProgram(ps);
}
BENCHMARK(BM_SameGLCallsDirectly)->Unit(benchmark::kMillisecond);
} // namespace
