// The OpenGL back-end's advanced calls: several targets, stencil, scissor,
// clip plane, queries, instancing, state blocks and cube targets, each read
// back from a 4 x 4 headless target against values worked out by hand.
#include "GLDeviceFixture.h"

#include "platform/BmpImage.h"
#include "platform/D3D9QueryWait.h"
#include "platform/D3DXSurface.h"

#include <array>

namespace
{
using namespace gltest;

// Clip space is 2 units wide for 4 pixels, so one pixel is 0.5 units and an offset of 2 moves a
// vertex by 1.0. Location 5 receives TEXCOORD 1 of the vertex declaration in the instancing test.
const char* const kOffsetVertexShader = R"(#version 450
layout(location = 0) in vec3 inPosition;
layout(location = 5) in float inOffset;
layout(location = 14) in vec4 inColor;
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec4 vColor;
void main()
{
    // The offset counts pixels of the 4-pixel-wide target.
    gl_Position = vec4(inPosition.x + inOffset * 0.5, inPosition.yz, 1.0);
    vColor = inColor;
}
)";

// Each output goes to the render target of the same index. The four colours differ, so targets
// bound in the wrong order show up.
const char* const kFourTargetsPixelShader = R"(#version 450
layout(location = 0) out vec4 outRed;
layout(location = 1) out vec4 outGreen;
layout(location = 2) out vec4 outBlue;
layout(location = 3) out vec4 outWhite;
void main()
{
    outRed = vec4(1, 0, 0, 1);
    outGreen = vec4(0, 1, 0, 1);
    outBlue = vec4(0, 0, 1, 1);
    outWhite = vec4(1, 1, 1, 1);
}
)";

// gl_ClipDistance[0] is positive on the side that is kept, and OpenGL cuts away what lies below 0.
// Writing it has an effect only while that clip distance is enabled, which the clip plane test
// switches through the render state. The block at binding 2 brings in the plane given to
// SetClipPlane.
const char* const kClipVertexShader = R"(#version 450
layout(location = 0) in vec3 inPosition;
layout(location = 14) in vec4 inColor;
layout(std140, binding = 2) uniform DeviceValues { vec4 clipPlane0; };
out gl_PerVertex { vec4 gl_Position; float gl_ClipDistance[1]; };
layout(location = 0) out vec4 vColor;
void main()
{
    gl_Position = vec4(inPosition, 1.0);
    gl_ClipDistance[0] = dot(gl_Position, clipPlane0);
    vColor = inColor;
}
)";

// Samples one direction for the whole target, so a single pixel is enough to check. The direction
// comes from pixel constant 0, set with SetPixelShaderConstantF.
const char* const kCubePixelShader = R"(#version 450
layout(binding = 0) uniform samplerCube sCube;
layout(std140, binding = 1) uniform PixelRegisters { vec4 c[224]; };
layout(location = 0) out vec4 outColor;
void main() { outColor = texture(sCube, c[0].xyz); }
)";

// 0.25 is exact in binary floating point, so the float target can be compared for equality.
const char* const kQuarterPixelShader = R"(#version 450
layout(location = 0) out vec4 outColor;
void main() { outColor = vec4(0.25, 0.0, 0.0, 1.0); }
)";

// Covers the whole 4 x 4 target, clockwise (front) or counter-clockwise (back) on screen.
const ColorVertex kFront[3] = {At(-1, 1, 0.5f), At(3, 1, 0.5f), At(-1, -3, 0.5f)};
// The corners of kFront in another order, which turns the winding round and changes nothing else.
// The points at 3 and -3 lie outside the target, so that one triangle covers all 16 pixels.
const ColorVertex kBack[3] = {At(-1, 1, 0.5f), At(-1, -3, 0.5f), At(3, 1, 0.5f)};

const std::vector<std::string> kAllRed{"RRRR", "RRRR", "RRRR", "RRRR"};

class GLAdvanced : public GLDevice
{
protected:
    // Draws in a scene of its own, with three vertices per triangle taken from v. It sets no
    // shaders or render states, so both must be in place before the call.
    void DrawTriangles(const ColorVertex* v, uint32_t triangles)
    {
        UseColorVertices(v, triangles * 3);
        device->BeginScene();
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles), D3D_OK);
        device->EndScene();
    }

    // A failed ASSERT leaves only this helper: the states after it are not set, and the test goes
    // on although it is marked as failed.
    void SetStates(std::initializer_list<std::pair<D3DRENDERSTATETYPE, uint32_t>> states)
    {
        for (const auto& [state, value] : states)
            ASSERT_EQ(device->SetRenderState(state, value), D3D_OK) << state;
    }
};
} // namespace

// Draws three quads once as instances and once with three plain draws, and compares the two images
// byte for byte.
TEST_F(GLAdvanced, OneInstancedDrawEqualsThreeSingleDraws)
{
    UseShaders(kOffsetVertexShader, kColorPixelShader);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // A one-pixel quad on pixel (0, 0), moved right by 0, 1 and 2 pixels.
    const ColorVertex quad[4] = {At(-1, 1, 0.5f), At(-0.5f, 1, 0.5f), At(-1, 0.5f, 0.5f), At(-0.5f, 0.5f, 0.5f)};
    const float offsets[3] = {0, 1, 2};
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    // Stream 0 holds a position of 12 bytes and then a colour for each vertex. Stream 1 holds a
    // single float, the offset, which is read per instance or per draw.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          {1, 0, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                          D3DDECL_END};
    ASSERT_EQ(device->CreateVertexDeclaration(elements, declaration.Out()), D3D_OK);
    vertices = MakeVertices(quad, sizeof quad);
    D3DRef<D3D9VertexBuffer> instances = MakeVertices(offsets, sizeof offsets);
    D3DRef<D3D9IndexBuffer> indexBuffer;
    ASSERT_EQ(device->CreateIndexBuffer(sizeof indices, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, indexBuffer.Out()), D3D_OK);
    void* data = nullptr;
    indexBuffer->Lock(0, 0, &data, 0);
    std::memcpy(data, indices, sizeof indices);
    indexBuffer->Unlock();
    device->SetVertexDeclaration(declaration.Get());
    device->SetStreamSource(0, vertices.Get(), 0, sizeof(ColorVertex));
    device->SetIndices(indexBuffer.Get());

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetStreamSource(1, instances.Get(), 0, 4);
    // Stream 0 is repeated for 3 instances, and stream 1 moves on by one element per instance, so
    // the third instance reads offsets[2]. The two settings work as a pair.
    ASSERT_EQ(device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | 3), D3D_OK);
    ASSERT_EQ(device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1), D3D_OK);
    device->BeginScene();
    // Names one quad only: 4 vertices and 2 triangles. The number of instances comes from the
    // stream frequency and not from an argument.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    device->EndScene();
    const std::vector<uint8_t> instanced = ReadBack(*device);

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // Stream frequencies are device state and last beyond the draw. Without this reset, the plain
    // draws below would be instanced as well.
    device->SetStreamSourceFreq(0, 1);
    device->SetStreamSourceFreq(1, 1);
    device->BeginScene();
    // The byte offset picks the float for each draw: i = 2 starts at byte 8 and reads 2.0.
    for (uint32_t i = 0; i < 3; ++i)
    {
        // A stride of 0 gives every vertex of the draw the same offset.
        device->SetStreamSource(1, instances.Get(), i * 4, 0);
        EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    }
    device->EndScene();
    const std::vector<uint8_t> single = ReadBack(*device);
    EXPECT_EQ(instanced, single);
    // Two empty images would be equal too, so the expected pixels are checked as well.
    EXPECT_EQ(RedRows(instanced), (std::vector<std::string>{"RRR.", "....", "....", "...."}));
}

// Each query encloses one draw, so the counts must not run into each other: 2 samples for the
// first strip and 3 for the second.
TEST_F(GLAdvanced, OcclusionQueriesCountTheSamplesAndEventsEnd)
{
    UseShaders(kColorVertexShader, kColorPixelShader);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Two strips one pixel high on the top row: 2 and 3 pixels wide.
    const ColorVertex strips[8] = {At(-1, 1, 0.5f), At(0, 1, 0.5f),    At(-1, 0.5f, 0.5f),    At(0, 0.5f, 0.5f),
                                   At(-1, 1, 0.5f), At(0.5f, 1, 0.5f), At(-1, 0.5f, 0.5f), At(0.5f, 0.5f, 0.5f)};
    UseColorVertices(strips, 8);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    D3DRef<D3D9Query> two, three, event;
    ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, two.Out()), D3D_OK);
    ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, three.Out()), D3D_OK);
    ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, event.Out()), D3D_OK);
    uint32_t samples = 0;
    device->BeginScene();
    two->Issue(D3DISSUE_BEGIN);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    EXPECT_EQ(two->GetData(&samples, 4, D3DGETDATA_FLUSH), S_FALSE); // still counting
    two->Issue(D3DISSUE_END);
    three->Issue(D3DISSUE_BEGIN);
    device->SetRenderState(D3DRS_ZENABLE, 0); // the first strip's depth must not hide the second
    // Vertex 4 is the first corner of the second strip, which runs from -1 to 0.5, or 1.5 / 0.5 =
    // 3 pixels.
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2);
    three->Issue(D3DISSUE_END);
    device->EndScene();
    // An event query has no begin. It is finished once the commands issued before it are done, so
    // it comes last.
    event->Issue(D3DISSUE_END);

    ASSERT_EQ(WaitForQuery(*two.Get(), &samples, 4, "the test's query"), D3D_OK);
    EXPECT_EQ(samples, 2u);
    ASSERT_EQ(WaitForQuery(*three.Get(), &samples, 4, "the test's query"), D3D_OK);
    EXPECT_EQ(samples, 3u);
    // Starts at 0, so that the 1 must come from the query.
    uint32_t done = 0;
    ASSERT_EQ(WaitForQuery(*event.Get(), &done, 4, "the test's query"), D3D_OK);
    EXPECT_EQ(done, 1u);
}

// One draw writes four render targets. Target 2 has its colour writes switched off and must keep
// the clear colour.
TEST_F(GLAdvanced, OneDrawFillsFourTargetsButTheMaskedOne)
{
    UseShaders(kColorVertexShader, kFourTargetsPixelShader);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    std::array<D3DRef<D3D9Texture>, 4> textures;
    std::array<D3DRef<D3D9Surface>, 4> targets;
    for (uint32_t i = 0; i < 4; ++i)
    {
        ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                        textures[i].Out()),
                  D3D_OK);
        ASSERT_EQ(textures[i]->GetSurfaceLevel(0, targets[i].Out()), D3D_OK);
        ASSERT_EQ(device->SetRenderTarget(i, targets[i].Get()), D3D_OK);
    }
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF808080u, 1.0f, 0);
    // Set after the clear, so that the grey reaches all four targets first. The state belongs to
    // target 2 alone; the other three are written in full.
    device->SetRenderState(D3DRS_COLORWRITEENABLE2, 0);
    DrawTriangles(kFront, 1);
    const uint32_t expected[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF808080u, 0xFFFFFFFFu};
    for (uint32_t i = 0; i < 4; ++i)
    {
        const std::vector<uint8_t> pixels = ReadTarget(*device, targets[i].Get());
        // p counts the pixels row by row: p = 6 is column 2 of row 1.
        for (int p = 0; p < 16; ++p)
            EXPECT_EQ(PixelAt(pixels, p % 4, p / 4), expected[i]) << "target " << i << " pixel " << p;
    }
    // Slot 0 returns to the back buffer before the test's own surfaces are released.
    device->SetRenderTarget(0, device->BackBuffer());
}

// A stencil value is not read directly. Faces are drawn without colour to change the count, and
// red is then drawn through a stencil test that passes only for the expected value.
TEST_F(GLAdvanced, TwoSidedStencilCountsShadowVolumesWrapping)
{
    UseShaders(kColorVertexShader, kColorPixelShader);
    struct Case
    {
        const char* name;
        std::vector<const ColorVertex*> faces;
        uint32_t stencil;
    };
    // Each case counts from 0. A back face gives 1, and a front face after it brings 1 - 1 = 0. A
    // front face alone takes 0 to 255, of which the write mask 63 lets through the low six bits,
    // so 63 is stored.
    const Case cases[] = {
        {"back face alone", {kBack}, 1},
        {"back then front", {kBack, kFront}, 0},
        {"front alone: 0 - 1 wraps, six bits written", {kFront}, 63},
    };
    for (const Case& c : cases)
    {
        // From the second case on, the stencil write mask is still 0 from the read-back below. The
        // clear must reset the stencil in spite of it, or the 1 of the first case would spoil the
        // 0 expected of the second.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
        // The shadow-volume states: clockwise faces decrement, counter-clockwise increment.
        SetStates({{D3DRS_CULLMODE, D3DCULL_NONE},
                   {D3DRS_COLORWRITEENABLE, 0},
                   {D3DRS_TWOSIDEDSTENCILMODE, 1},
                   {D3DRS_STENCILENABLE, 1},
                   {D3DRS_STENCILREF, 1},
                   {D3DRS_STENCILMASK, 63},
                   {D3DRS_STENCILWRITEMASK, 63},
                   {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
                   {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
                   {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
                   {D3DRS_STENCILPASS, D3DSTENCILOP_DECR},
                   {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
                   {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
                   {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_INCR}});
        // The order of the faces matters to the case: each draw changes the count that the one
        // before it left.
        for (const ColorVertex* face : c.faces)
            DrawTriangles(face, 1);
        // Read the count back through the test: only the expected value passes EQUAL.
        SetStates({{D3DRS_COLORWRITEENABLE, 0xF},
                   {D3DRS_TWOSIDEDSTENCILMODE, 0},
                   {D3DRS_STENCILMASK, 0xFF},
                   {D3DRS_STENCILWRITEMASK, 0},
                   {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
                   {D3DRS_STENCILREF, c.stencil},
                   {D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL},
                   {D3DRS_ZFUNC, D3DCMP_ALWAYS}});
        // NOTEQUAL comes first and must draw nothing, because red left by an EQUAL pass would hide
        // a stray pixel. The comparison mask is 0xFF now, so the two upper bits that the counting
        // could not write must be 0 too.
        DrawTriangles(kFront, 1);
        EXPECT_EQ(RedRows(ReadBack(*device)), (std::vector<std::string>(4, "...."))) << c.name;
        device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        // EQUAL must now fill the target. Together the two passes show that all 16 pixels hold the
        // expected count.
        DrawTriangles(kFront, 1);
        EXPECT_EQ(RedRows(ReadBack(*device)), kAllRed) << c.name;
        // The read-back used ALWAYS, so that depth written earlier could not reject its triangles.
        // The next case counts with the ordinary depth test again.
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    }
}

// Stencil test and scissor must both hold for a pixel: one area is marked, another is cut out by
// the rectangle, and red may appear only where they overlap.
TEST_F(GLAdvanced, MarksAreTestedInsideTheScissorRectangle)
{
    UseShaders(kColorVertexShader, kColorPixelShader);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    // Mark kind 2 (reference 128 in the two upper bits) on the left half.
    SetStates({{D3DRS_CULLMODE, D3DCULL_NONE},
               {D3DRS_COLORWRITEENABLE, 0},
               {D3DRS_STENCILENABLE, 1},
               {D3DRS_STENCILMASK, 192},
               {D3DRS_STENCILWRITEMASK, 192},
               {D3DRS_STENCILREF, 128},
               {D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE},
               {D3DRS_STENCILFUNC, D3DCMP_ALWAYS}});
    // Two triangles from x = -1 to 0, which are columns 0 and 1. They leave only the stencil mark,
    // as colour writes are off.
    const ColorVertex left[6] = {At(-1, 1, 0.5f), At(0, 1, 0.5f),  At(-1, -1, 0.5f),
                                 At(0, 1, 0.5f),  At(0, -1, 0.5f), At(-1, -1, 0.5f)};
    DrawTriangles(left, 2);
    // Test the mark inside the rectangle (1, 0, 3, 4) over the whole target.
    const D3DRECT scissor{1, 0, 3, 4};
    // Left, top, right, bottom, with right and bottom outside the rectangle: columns 1 and 2 of
    // all four rows.
    ASSERT_EQ(device->SetScissorRect(&scissor), D3D_OK);
    SetStates({{D3DRS_COLORWRITEENABLE, 0xF},
               {D3DRS_SCISSORTESTENABLE, 1},
               {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
               {D3DRS_STENCILFUNC, D3DCMP_EQUAL}});
    // Reference 128 and mask 192 are still set from the marking pass. Columns 0 and 1 carry the
    // mark and the scissor lets through 1 and 2, so only column 1 turns red.
    DrawTriangles(kFront, 1);
    EXPECT_EQ(RedRows(ReadBack(*device)), (std::vector<std::string>(4, ".R..")));
}

TEST_F(GLAdvanced, ClipPlaneZeroKeepsThePositiveSide)
{
    UseShaders(kClipVertexShader, kColorPixelShader);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // z runs from 0 at the left edge to 1 at the right; the plane keeps z <= 0.5.
    const ColorVertex quad[6] = {At(-1, 1, 0), At(1, 1, 1),  At(-1, -1, 0),
                                 At(1, 1, 1),  At(1, -1, 1), At(-1, -1, 0)};
    // With w = 1 the distance is 0.5 - z. The pixel centres lie at z = 0.125, 0.375, 0.625 and
    // 0.875, which gives 0.375, 0.125, -0.125 and -0.375, so the two left columns stay.
    const float plane[4] = {0, 0, -1, 0.5f};
    ASSERT_EQ(device->SetClipPlane(0, plane), D3D_OK);
    struct Case
    {
        uint32_t enable;
        std::vector<std::string> rows;
    };
    // Off, on and off again. The plane is set once before the loop, so the last case shows that
    // clearing the state alone ends the clipping.
    for (const Case& c : {Case{0, kAllRed}, Case{1, std::vector<std::string>(4, "RR..")}, Case{0, kAllRed}})
    {
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, c.enable);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        DrawTriangles(quad, 2);
        EXPECT_EQ(RedRows(ReadBack(*device)), c.rows) << "enable " << c.enable;
    }
}

// Captures the states in a block, changes five of them and applies the block, once on the OpenGL
// device and once on a recording one.
TEST_F(GLAdvanced, AStateBlockBringsBackWhatItCapturedOnBothBackEnds)
{
    const std::pair<D3DRENDERSTATETYPE, uint32_t> changes[5] = {{D3DRS_STENCILENABLE, 1},
                                                                {D3DRS_SCISSORTESTENABLE, 1},
                                                                {D3DRS_COLORWRITEENABLE1, 3},
                                                                {D3DRS_CULLMODE, D3DCULL_CW},
                                                                {D3DRS_ZFUNC, D3DCMP_GREATER}};
    auto recording = MakeDevice(D3D9BackendKind::Recording, nullptr);
    for (D3D9Device* d : {device.get(), recording.get()})
    {
        // Direct3D 9 starts with counter-clockwise culling, so a block that merely brought back
        // the defaults would fail on this state.
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        D3DRef<D3D9StateBlock> block;
        ASSERT_EQ(d->CreateStateBlock(D3DSBT_ALL, block.Out()), D3D_OK);
        std::vector<uint32_t> captured;
        // The values to expect are read from the device before the changes, so the test does not
        // have to know the device's defaults.
        for (const auto& change : changes)
            captured.push_back(d->GetRenderState(change.first));
        for (const auto& [state, value] : changes)
            ASSERT_EQ(d->SetRenderState(state, value), D3D_OK);
        ASSERT_EQ(block->Apply(), D3D_OK);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(d->GetRenderState(changes[i].first), captured[i]) << "state " << changes[i].first;
        // Checked against a fixed value as well. If SetRenderState changed nothing, the loop above
        // would still pass, but this line would not.
        EXPECT_EQ(d->GetRenderState(D3DRS_CULLMODE), uint32_t{D3DCULL_NONE});
    }
}

// Clears each cube face through its own surface, then samples the cube by direction to see which
// face answers.
TEST_F(GLAdvanced, ACubeFaceIsATargetAndSampledByDirection)
{
    D3DRef<D3D9CubeTexture> cube;
    ASSERT_EQ(device->CreateCubeTexture(4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, cube.Out()),
              D3D_OK);
    for (uint32_t face = 0; face < 6; ++face)
    {
        D3DRef<D3D9Surface> surface;
        ASSERT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, surface.Out()), D3D_OK);
        ASSERT_EQ(device->SetRenderTarget(0, surface.Get()), D3D_OK);
        // Only the positive X face is red and the other five are blue, so a mixed-up face shows.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, face == D3DCUBEMAP_FACE_POSITIVE_X ? kRed : 0xFF0000FFu, 1.0f, 0);
    }
    // The last cube face must leave the target slot before the cube is sampled, because OpenGL
    // leaves reading a texture that is being drawn into undefined.
    device->SetRenderTarget(0, device->BackBuffer());
    UseShaders(kColorVertexShader, kCubePixelShader);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, cube.Get());
    struct Case
    {
        float direction[4];
        uint32_t color;
    };
    // The opposite direction and another axis must both give blue, so red cannot come from a
    // lookup that ignores the direction.
    for (const Case& c : {Case{{1, 0, 0, 0}, kRed}, Case{{-1, 0, 0, 0}, 0xFF0000FFu}, Case{{0, 0, 1, 0}, 0xFF0000FFu}})
    {
        device->SetPixelShaderConstantF(0, c.direction, 1);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        DrawTriangles(kFront, 1);
        // The masks drop alpha, so only the three colour channels count.
        EXPECT_EQ(PixelAt(ReadBack(*device), 1, 1) & 0xFFFFFFu, c.color & 0xFFFFFFu) << c.direction[0];
    }
}

TEST_F(GLAdvanced, AFloatTargetReadsBackItsValue)
{
    D3DRef<D3D9Texture> texture;
    D3DRef<D3D9Surface> target;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, texture.Out()),
              D3D_OK);
    ASSERT_EQ(texture->GetSurfaceLevel(0, target.Out()), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, target.Get()), D3D_OK);
    UseShaders(kColorVertexShader, kQuarterPixelShader);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    DrawTriangles(kFront, 1);
    const std::vector<uint8_t> bytes = ReadTarget(*device, target.Get());
    // 16 pixels of one 4-byte float each.
    ASSERT_EQ(bytes.size(), 64u);
    for (size_t i = 0; i < 16; ++i)
    {
        float value;
        // Copies the bytes into a float, since the buffer is a plain byte vector and may not be
        // read through a float pointer.
        std::memcpy(&value, &bytes[i * 4], 4);
        EXPECT_EQ(value, 0.25f) << i;
    }
    // Converted to A8R8G8B8 (0.25 is 64; the channels R32F lacks read 1) and written as a BMP file.
    D3DRef<D3D9Surface> argb;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, argb.Out()), D3D_OK);
    // Goes from the render target to a surface in system memory, changing the format on the way.
    // Both rectangles are null, which means the whole surface.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(argb.Get(), nullptr, nullptr, target.Get(), nullptr, nullptr,
                                         D3DX_FILTER_POINT, 0),
              D3D_OK);
    std::vector<uint8_t> file;
    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&file, D3DXIFF_BMP, argb.Get(), nullptr, nullptr), D3D_OK);
    DecodedImage image;
    // Reading the file back checks the conversion and the BMP writer in one pass.
    ASSERT_TRUE(ReadBmpImage(file.data(), file.size(), image));
    ASSERT_EQ(image.pixels.size(), 64u);
    // Red is 0.25 * 255 = 63.75, rounded to 64 or 0x40. Green, blue and alpha are 0xFF.
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ(PixelAt(image.pixels, p % 4, p / 4), 0xFF40FFFFu) << p;
    device->SetRenderTarget(0, device->BackBuffer());
}

TEST_F(GLAdvanced, ATextureThatMakesItsOwnMipsFillsThemFromItsFirstLevel)
{
    // The levels of a 4 x 4 texture are 4, 2 and 1 pixels wide, so level 2 is the last. Sampling
    // it by number shows whether the chain was filled down to its end.
    const char* lowestLevel = R"(#version 450
layout(binding = 0) uniform sampler2D sSlot0;
layout(location = 0) out vec4 outColor;
void main() { outColor = textureLod(sSlot0, vec2(0.5), 2.0); }
)";
    UseShaders(kColorVertexShader, lowestLevel);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    D3DRef<D3D9Texture> texture;
    // A level count of 0 asks for the whole chain. Only level 0 is written below; the others must
    // come from the automatic generation.
    ASSERT_EQ(device->CreateTexture(4, 4, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out()),
              D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Goes through Pitch, because a row may take more than its 4 * 4 = 16 bytes.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &kRed, 4);
    texture->UnlockRect(0);
    device->SetTexture(0, texture.Get());
    // Without a mip filter Direct3D 9 samples the first level only, which is red in any case and
    // would prove nothing.
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    DrawTriangles(kFront, 1);
    EXPECT_EQ(RedRows(ReadBack(*device)), kAllRed);
}

// Fills the two slices of a volume with different colours and samples each one, to check that
// block-compressed data lands in the right slice.
TEST_F(GLAdvanced, AVolumeSamplesItsSlicesEvenBlockCompressed)
{
    const char* volumeShader = R"(#version 450
layout(binding = 0) uniform sampler3D sVolume;
layout(std140, binding = 1) uniform PixelRegisters { vec4 c[224]; };
layout(location = 0) out vec4 outColor;
void main() { outColor = texture(sVolume, vec3(0.5, 0.5, c[0].x)); }
)";
    UseShaders(kColorVertexShader, volumeShader);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // 4 x 4 x 2 DXT1: slice 0 one red block, slice 1 one blue block (colour 0 of each, every index 0).
    D3DRef<D3D9VolumeTexture> volume;
    ASSERT_EQ(device->CreateVolumeTexture(4, 4, 2, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, volume.Out()), D3D_OK);
    D3DLOCKED_BOX locked;
    ASSERT_EQ(volume->LockBox(0, &locked, nullptr, 0), D3D_OK);
    const uint8_t red[8] = {0x00, 0xF8}, blue[8] = {0x1F, 0x00};
    std::memcpy(locked.pBits, red, 8);
    // The second slice starts SlicePitch bytes after the first. A 4 x 4 DXT1 slice is a single
    // block of 8 bytes, which is why 8 bytes are copied for each.
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + locked.SlicePitch, blue, 8);
    volume->UnlockBox(0);
    device->SetTexture(0, volume.Get());
    struct Case
    {
        float z;
        uint32_t color;
    };
    // The centres of two slices lie at 0.5 / 2 = 0.25 and 1.5 / 2 = 0.75. Sampling exactly there
    // gives one slice without a share of the other, even with linear filtering.
    for (const Case& c : {Case{0.25f, kRed}, Case{0.75f, 0xFF0000FFu}})
    {
        // A constant register has four floats; the shader reads only x, as the depth coordinate.
        const float registers[4] = {c.z, 0, 0, 0};
        device->SetPixelShaderConstantF(0, registers, 1);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        DrawTriangles(kFront, 1);
        EXPECT_EQ(PixelAt(ReadBack(*device), 2, 2) & 0xFFFFFFu, c.color & 0xFFFFFFu) << c.z;
    }
}
