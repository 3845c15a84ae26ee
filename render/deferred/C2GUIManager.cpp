/*
 * Draws the 2D interface from a list of render elements and keeps the textures, fonts and video
 * players those elements refer to by id or key. RenderElements sets the shared device state, then
 * sends each element by kind to text, image or minimap drawing. Textures and fonts must have been
 * requested beforehand through GetTexture and LoadFont, because drawing just looks them up and
 * skips what it cannot find. Image elements share one unit quad, and m_bQuadBound tracks whether
 * that quad is still the bound stream. AdvanceTime drives the video players and the clock that the
 * bulb shaders read. The minimap builds its geometry afresh for each draw and now and then uploads
 * a mask, which a later background element samples.
 */
#include "render/deferred/C2GUIManager.h"

#include "app/core/GameCorePost.h"
#include "app/core/S2GUIRenderData.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Point.h"
#include "foundation/HashName.h"
#include "foundation/ScaledCursorPos.h"
#include "platform/D3DXMath.h"
#include "render/deferred/C2Font.h"
#include "render/deferred/C2FontHelper.h"
#include "render/device/MainCoreReplies.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/media/CWMVPlayer.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using platform::D3D_OK;

namespace
{

constexpr int32_t kGUIShaderGroup = 1;
// Four floats per vertex: x, y, u, v. It must match the array in CreateQuad and the VITX_P2_T1
// layout used to draw it.
constexpr uint32_t kGUIQuadStride = 16;
// Six floats per vertex: x, y, r, g, b, a, as GUIPutColoredVertex writes them for VITX_P2_C.
constexpr uint32_t kGUIColoredStride = 24;
// The alpha reference of interface images; text drawing leaves 8 behind it.
constexpr uint8_t kGUIAlphaReference = 90;

// One set of parameter handles serves all draws here. The image quad is placed through
// g_matUITransform, while the minimap's points and cone go through g_matTransform.
CShaderParamHandle g_guiUITransform("g_matUITransform");
CShaderParamHandle g_guiUITexTransform("g_matUITexTransform");
CShaderParamHandle g_guiSlot0("g_tSlot0");
CShaderParamHandle g_guiSlot1("g_tSlot1");
CShaderParamHandle g_guiDesat("g_fUIDesat");
CShaderParamHandle g_guiCharacterColor1("g_vCharacterColor1");
CShaderParamHandle g_guiCharacterColor2("g_vCharacterColor2");
CShaderParamHandle g_guiAlphaMaskRange("g_vAlphaMaskRange");
CShaderParamHandle g_guiDiffuseColor("g_vDiffuseColor");
CShaderParamHandle g_guiHighliteColor("g_vHighliteColor");
CShaderParamHandle g_guiFillRatio("g_fToltocsikRatio");
CShaderParamHandle g_guiBulbTimer("g_fMBTimer");
CShaderParamHandle g_guiBulbRatio("g_fMBRatio");
CShaderParamHandle g_guiTransform("g_matTransform");

// The values index the key table in GUITechnique, so a new entry needs its name at the same
// position there.
enum EGUITechnique
{
    kGUIColored,
    kGUIElement,
    kGUICharacterColor,
    kGUISaturation,
    kGUIFancy,
    kGUIAlphaMasked,
    kGUIMinimap,
    kGUIBulb01,
    kGUIBulb02,
    kGUIBulb03,
    kGUITechniqueCount
};

uint32_t GUITechnique(EGUITechnique technique)
{
    // The names are hashed once, on the first call, and looked up by index afterwards. The order
    // must follow EGUITechnique exactly; a swapped pair would draw with the wrong shader without
    // any error.
    static const uint32_t keys[kGUITechniqueCount] = {
        HashNameA("GUICOLORED"),
        HashNameA("GUIELEMENT"),
        HashNameA("GUIELEMENT_CHARACTERCOLOR"),
        HashNameA("GUIELEMENTSAT"),
        HashNameA("GUIELEMENTFANCY"),
        HashNameA("GUIELEMENT_ALPHAMASKED"),
        HashNameA("GUIELEMENT_MINIMAP"),
        HashNameA("GUIELEMENT_MAGICBULB01"),
        HashNameA("GUIELEMENT_MAGICBULB02"),
        HashNameA("GUIELEMENT_MAGICBULB03"),
    };
    return keys[technique];
}

// 0xAARRGGBB as (r, g, b, a) bytes / 255: interface colours are not linearised.
D3DXVECTOR4 GUIColor(uint32_t color)
{
    // For example 0x80FF4000 becomes r = 1.0, g = 64/255 = 0.251, b = 0.0 and a = 128/255 = 0.502.
    return D3DXVECTOR4(static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                       static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
}

D3DXMATRIX GUIIdentity()
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return identity;
}

// Interface pictures follow the game's path rule; on Linux the program's folder
// itself starts at the root, so it is never put in front twice.
C2String GUIAbsolutePath(const C2String& path)
{
    return IsAbsoluteGamePath(path) ? path : GetBaseDirectory() + path;
}

C2Point GUICursor()
{
    // Without a device there is no window to measure against, and the cursor counts as (0, 0).
    C2Point cursor(0, 0);
    if (const CDevice* device = GetDevice())
        GetScaledCursorPos(cursor, device->GetWindowHandle());
    return cursor;
}

// Creates a vertex buffer filled with the given data and hands ownership to the caller. The result
// is null without a device, for zero bytes, for a size beyond 32 bits or when creation fails, so
// callers test it before binding.
std::unique_ptr<CGFXVertexBuffer> GUIStaticBuffer(const void* data, size_t bytes, uint32_t stride)
{
    CDevice* device = GetDevice();
    if (device == nullptr || bytes == 0 || bytes > std::numeric_limits<uint32_t>::max())
        return nullptr;
    SGFXBufferDesc desc;
    desc.ByteWidth = static_cast<uint32_t>(bytes);
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    CGFXBuffer* created = nullptr;
    if (device->CreateBuffer(&desc, data, platform::D3DFMT_UNKNOWN, stride, &created) != D3D_OK)
    {
        delete created;
        return nullptr;
    }
    // The downcast relies on the description above having asked for a vertex buffer.
    return std::unique_ptr<CGFXVertexBuffer>(static_cast<CGFXVertexBuffer*>(created));
}

// Binds the buffer as stream 0 from its start. The device is used unchecked, so callers must
// already know that one exists.
void GUIBindStream(CGFXVertexBuffer* buffer, uint32_t stride)
{
    const uint32_t offset = 0;
    GetDevice()->SetStreamSources(0, 1, &buffer, &stride, &offset);
}

// One coloured vertex of the minimap: pixel position to clip space.
void GUIPutColoredVertex(float* to, float x, float y, const D3DXVECTOR4& color, float width, float height)
{
    // On an 800 x 600 screen, pixel (200, 150) gives x = 400/800 - 1 = -0.5 and y = 1 - 300/600 =
    // 0.5. The y axis is flipped because pixels count downwards and clip space upwards. Width and
    // height must not be zero.
    to[0] = 2.0f * x / width - 1.0f;
    to[1] = 1.0f - 2.0f * y / height;
    to[2] = color.x;
    to[3] = color.y;
    to[4] = color.z;
    to[5] = color.w;
}

} // namespace

C2GUIManager::C2GUIManager()
{
    // If there is no device yet the quad stays null, and RenderElements builds it on its first
    // call with a device.
    CreateQuad();
}

C2GUIManager::~C2GUIManager()
{
    Clear();
}

CGFXTexture2D* C2GUIManager::GetOverlayTexture(int32_t slot) const
{
    // Null stands for an index out of range as well as for a slot holding no upload. The slot
    // keeps ownership of the texture.
    return slot >= 0 && slot < kOverlaySlots ? m_apOverlay[slot].get() : nullptr;
}

void C2GUIManager::CreateQuad()
{
    m_pQuad.reset();
    const CDevice* device = GetDevice();
    if (device == nullptr)
        return;
    // The size is remembered so that RenderElements can notice a resolution change and rebuild the
    // quad.
    m_anQuadScreen[0] = device->GetScreenSize()[0];
    m_anQuadScreen[1] = device->GetScreenSize()[1];
    // One screen pixel in units of the screen: the item's transform scales and places it.
    const float w = m_anQuadScreen[0] > 0 ? 1.0f / static_cast<float>(m_anQuadScreen[0]) : 0.0f;
    const float h = m_anQuadScreen[1] > 0 ? 1.0f / static_cast<float>(m_anQuadScreen[1]) : 0.0f;
    // Two triangles: top left, bottom left, bottom right, then bottom right, top right, top left.
    // At a width of 1920, w is 1/1920, so a transform that scales by 480 covers a quarter of the
    // screen.
    const float vertices[6][4] = {{0, 0, 0, 0}, {0, h, 0, 1}, {w, h, 1, 1}, {w, h, 1, 1}, {w, 0, 1, 0}, {0, 0, 0, 0}};
    m_pQuad = GUIStaticBuffer(vertices, sizeof vertices, kGUIQuadStride);
    // The old buffer is gone, so the next image element has to bind the new one.
    m_bQuadBound = false;
}

void C2GUIManager::Clear()
{
    // Fonts and players are held as raw pointers created with new in this class, so DeleteAll must
    // free the objects before Clear forgets them. The quad is kept; it depends on nothing but the
    // screen size.
    m_textures.Clear();
    m_fonts.DeleteAll();
    m_fonts.Clear();
    m_players.DeleteAll();
    m_players.Clear();
    for (auto& overlay : m_apOverlay)
        overlay.reset();
}

// ---- textures and fonts ----------------------------------------------------------

const C2GUIManager::SGUITextureEntry* C2GUIManager::GetTexture(uint32_t id, const C2String& path)
{
    // An id that is already filed wins, whatever path is passed with it. A first request loads and
    // files the texture but still returns null; the entry comes back from the next call on.
    if (m_textures.Contains(id))
        return &m_textures.Get(id);
    // Nothing is filed for an empty path, and RenderImageElement hides elements whose id is not
    // filed.
    if (path.GetLength() == 0)
        return nullptr;
    SGUITextureEntry entry;
    entry.sPath = GUIAbsolutePath(path);
    CGFXTexture2D* texture = nullptr;
    // The interface's placeholder look is named "White texture", a name that
    // is no file: it is the loader's own white texture, which draws as the
    // untextured quad a failed load would, without looking for a file.
    if (path == kGUIWhiteTextureName)
        entry.pTexture = C2TextureLoader::GetInstance()->GetWhiteTexture();
    else if (C2TextureLoader::GetInstance()->LoadTexture2D(entry.sPath, &texture, true) == D3D_OK)
        entry.pTexture = texture;
    // The entry is filed even when loading failed. That keeps a missing file from being tried
    // again on each request, and the element is still drawn, as a plain coloured quad.
    m_textures.Set(id, entry);
    return nullptr;
}

void C2GUIManager::ReloadTexture(const C2String& path)
{
    if (path.GetLength() == 0)
        return;
    const C2String absolute = GUIAbsolutePath(path);
    for (const auto& [id, entry] : m_textures)
    {
        if (entry.sPath != absolute)
            continue;
        // The id is copied because the loop variable refers into the entry that Erase removes.
        const uint32_t found = id;
        m_textures.Erase(found);
        // The path is passed on as it was given, not in absolute form, so GetTexture can still
        // recognise the white texture's name. An entry under id 0 is dropped without being loaded
        // again.
        if (found != 0)
            GetTexture(found, path);
        // The map has just been changed, so the loop must not continue over it.
        return;
    }
}

CGFXTexture2D* C2GUIManager::FindTexture(uint32_t id) const
{
    // Null means either that the id is unknown or that its entry has no texture.
    return m_textures.Contains(id) ? m_textures.Get(id).pTexture : nullptr;
}

void C2GUIManager::LoadFont(const S2GUIFontDesc& font)
{
    if (font.sName.GetLength() == 0)
        return;
    // Packs the three style switches into one number: the first and third set give 0x01 | 0x10 =
    // 0x11. The number goes into the key, so the same name and size in another style is a separate
    // font.
    const int32_t style = (font.abStyles[0] ? 0x01 : 0) | (font.abStyles[1] ? 0x02 : 0) | (font.abStyles[2] ? 0x10 : 0);
    const uint64_t key = MakeFontKey(font.sName.GetBuffer(), font.nSize, font.nWeight, style);
    if (m_fonts.Contains(key))
        return;
    // The map owns the font until Clear. Text elements find it by this key, so their nFontKey must
    // come from the same name, size, weight and style.
    m_fonts.Set(key, new C2Font(font.sName.GetBuffer(), static_cast<uint32_t>(font.nSize), font.nWeight,
                                static_cast<uint32_t>(style), key));
}

// ---- time and videos -------------------------------------------------------------

void C2GUIManager::AdvanceTime(float milliseconds)
{
    // The clock runs at 2.1 units per millisecond, so a 16 ms frame adds 33.6.
    m_fClock += milliseconds * 30.0f * 0.07f;
    // Wrapping keeps the float small enough for a frame's step to register accurately. At 2.1
    // units per millisecond it happens about every 476 seconds, and 1000010 continues at 10.
    if (m_fClock > 1000000.0f)
        m_fClock -= 1000000.0f;
    for (auto& [id, player] : m_players)
        player->Update(milliseconds);
}

bool C2GUIManager::UpdateVideos() const
{
    // Despite the name nothing is advanced here; this reports whether at least one player is
    // active. AdvanceTime does the updating.
    for (const auto& [id, player] : m_players)
        if (player->IsActive())
            return true;
    return false;
}

void C2GUIManager::CreateVideoPlayer(const C2String& path, const C2Rect& rect, uint32_t id, bool openFlag,
                                     bool skippable, bool thirdFlag, int32_t value)
{
    // A player already filed under this id is removed first, even if the new video then fails to
    // open.
    m_players.DeleteAndErase(id);
    auto* player = new CWMVPlayer();
    player->SetTargetRect(rect, true);
    if (!player->Open(path, openFlag))
    {
        delete player;
        return;
    }
    // The command's value is the fade-in time in milliseconds.
    player->Play(true, skippable, false, thirdFlag ? 1 : 0, static_cast<float>(value));
    // A player is filed once it has opened and started, so the map holds no player whose Open
    // failed.
    m_players.Set(id, player);
}

void C2GUIManager::StopVideo(uint32_t id)
{
    CWMVPlayer* player = m_players.FindValue(id);
    if (player == nullptr)
        return;
    // The stop reports the end while the player is still filed under its id.
    player->Stop();
    // Erase drops just the map entry, which is why the player is deleted separately. Stop, Erase,
    // delete must stay in this order, since NotifyVideoFinished finds the id by searching the map
    // for the player's pointer.
    m_players.Erase(id);
    delete player;
}

void C2GUIManager::SetVideoAlpha(uint32_t id, float alpha)
{
    if (CWMVPlayer* player = m_players.FindValue(id))
        player->SetAlpha(alpha);
}

void C2GUIManager::NotifyVideoFinished(const CWMVPlayer* player)
{
    // The player knows no id, so the map is searched by pointer. A player that is not filed posts
    // nothing. The map itself is left unchanged here.
    for (const auto& [id, held] : m_players)
    {
        if (held != player)
            continue;
        PostToGameCore(new CCTID_MC_GUIVideoPlayed(static_cast<int32_t>(id)));
        return;
    }
}

// ---- drawing ---------------------------------------------------------------------

void C2GUIManager::RenderElements(const A2Array<S2GUIRenderData*>& elements)
{
    CDevice* device = GetDevice();
    if (device == nullptr)
        return;
    if (device->GetScreenSize()[0] != m_anQuadScreen[0] || device->GetScreenSize()[1] != m_anQuadScreen[1] ||
        m_pQuad == nullptr)
        CreateQuad();
    S2Viewport viewport;
    viewport.width = device->GetScreenSize()[0];
    viewport.height = device->GetScreenSize()[1];
    device->SetViewport(viewport);
    device->SetAlphaTest(true);
    device->SetAlphaRef(kGUIAlphaReference);
    // Other drawing may have bound its own stream since the last call, so the first image element
    // must bind the quad again.
    m_bQuadBound = false;
    for (const S2GUIRenderData* element : elements)
    {
        if (element == nullptr)
            continue;
        switch (element->nKind)
        {
        case S2GUIRenderData::kKindText:
            // Text brings its own vertices, so the quad can no longer be assumed bound afterwards.
            // The minimap case clears the flag for the same reason.
            m_bQuadBound = false;
            RenderTextElement(*element);
            break;
        case S2GUIRenderData::kKindNothing:
            break;
        case S2GUIRenderData::kKindMinimap:
            m_bQuadBound = false;
            if (element->pMinimap != nullptr)
                DrawMinimap(*element->pMinimap);
            break;
        default:
            // Magic bulbs arrive here too; RenderImageElement tells them apart by nKind.
            RenderImageElement(*element);
            break;
        }
    }
    m_bQuadBound = false;
}

void C2GUIManager::RenderTextElement(const S2GUIRenderData& element)
{
    // A font that was not loaded or a missing text draws nothing.
    C2Font* font = m_fonts.FindValue(element.nFontKey);
    if (font == nullptr || element.pText == nullptr)
        return;
    // The text's position is the first two values of the transform's last row.
    float x = element.mTransform._41;
    float y = element.mTransform._42;
    // In effect this flag makes the element follow the cursor: the transform's position becomes an
    // offset from it. Text positions are in pixels, so the cursor is added unconverted.
    if (element.nFlags & S2GUIRenderData::kFlagScreenOrigin)
    {
        const C2Point cursor = GUICursor();
        x += static_cast<float>(cursor.x);
        y += static_cast<float>(cursor.y);
    }
    const float scale = element.GetTextScale();
    // A scale near 1, zero or negative draws unscaled.
    if (!(scale > 0.001f) || std::fabs(1.0f - scale) <= 0.001f)
        font->RenderText(x, y, element.nColor, element.pText->GetBuffer(), 0, element.nShadowColor,
                         element.pClipRect);
    else
        font->RenderTextScaled(x, y, scale, scale, element.nColor, element.pText->GetBuffer(), 0,
                               element.nShadowColor, element.pClipRect);
}

void C2GUIManager::RenderImageElement(const S2GUIRenderData& element)
{
    CDevice* device = GetDevice();
    platform::D3D9Device* d3d = device->GetD3D();
    const float width = static_cast<float>(m_anQuadScreen[0]);
    const float height = static_cast<float>(m_anQuadScreen[1]);

    D3DXMATRIX transform = element.mTransform;
    if (element.nFlags & S2GUIRenderData::kFlagScreenOrigin)
    {
        const C2Point cursor = GUICursor();
        // Image positions are fractions of the screen, unlike the pixel positions of text, so the
        // cursor is divided by the screen size. At a width of 1920, cursor x = 960 adds 960.5/1920
        // = 0.5003.
        transform._41 += (static_cast<float>(cursor.x) + 0.5f) / width;
        transform._42 += (static_cast<float>(cursor.y) + 0.5f) / height;
    }
    CDevice::SetMatrix(g_guiUITransform, transform);
    D3DXMATRIX texTransform = GUIIdentity();
    // With row vectors a 2D texture matrix keeps its translation in the third row, so this shifts
    // the picture horizontally.
    texTransform._31 = element.fTextureOffset;
    CDevice::SetMatrix(g_guiUITexTransform, texTransform);

    // Later choices override earlier ones: saturation goes before character colour, a mask
    // replaces either, and the fancy flag replaces them all. Without a texture the plain coloured
    // technique remains. Minimap backgrounds and bulbs pick their own technique further down.
    EGUITechnique technique = kGUIColored;
    if (element.nTextureId != S2GUIRenderData::kNoTexture)
    {
        // An id nothing was asked for under (0 among them: no image) hides the item.
        if (!m_textures.Contains(element.nTextureId))
            return;
        if (CGFXTexture2D* texture = m_textures.Get(element.nTextureId).pTexture)
        {
            CDevice::SetTexture(g_guiSlot0, texture);
            // A factor within 0.0001 of 1 counts as neutral, which leaves room for the character
            // colours.
            if (element.fFactor < 0.9999f || element.fFactor > 1.0001f)
            {
                CDevice::SetFloat(g_guiDesat, element.fFactor);
                technique = kGUISaturation;
            }
            else if (element.nValue >= 0 && element.nValue < S2GUIRenderData::kNoCharacterColor)
            {
                CDevice::SetLinearColor(g_guiCharacterColor1, CRenderCore::GetCharacterColor1(element.nValue), 1.0f);
                CDevice::SetLinearColor(g_guiCharacterColor2, CRenderCore::GetCharacterColor2(element.nValue), 1.0f);
                technique = kGUICharacterColor;
            }
            else
            {
                technique = kGUIElement;
            }
        }
        // pTextScale is used in two ways: a masked element must supply four floats there as the
        // mask range, while the fill ratio and the bulb read just the first.
        if (element.nMaskTextureId != S2GUIRenderData::kNoTexture && element.pTextScale != nullptr)
        {
            if (!m_textures.Contains(element.nMaskTextureId))
                return;
            if (CGFXTexture2D* mask = m_textures.Get(element.nMaskTextureId).pTexture)
            {
                CDevice::SetTexture(g_guiSlot1, mask);
                CDevice::SetVector4(g_guiAlphaMaskRange,
                                    D3DXVECTOR4(element.pTextScale[0], element.pTextScale[1], element.pTextScale[2],
                                                element.pTextScale[3]));
                technique = kGUIAlphaMasked;
            }
        }
        if (element.nFlags & S2GUIRenderData::kFlagFancy)
            technique = kGUIFancy;
    }
    CDevice::SetVector4(g_guiDiffuseColor, GUIColor(element.nColor));
    CDevice::SetVector4(g_guiHighliteColor, GUIColor(element.nSecondColor));
    if (element.pTextScale != nullptr)
        CDevice::SetFloat(g_guiFillRatio, element.pTextScale[0]);

    // Both branches set the scissor state, so an element does not depend on what the previous
    // drawing left behind.
    if (element.pClipRect != nullptr)
    {
        const C2Rect& clip = *element.pClipRect;
        device->SetScissorRect(platform::D3DRECT{clip.left, clip.top, clip.right, clip.bottom});
        d3d->SetRenderState(platform::D3DRS_SCISSORTESTENABLE, 1);
    }
    else
    {
        d3d->SetRenderState(platform::D3DRS_SCISSORTESTENABLE, 0);
    }
    d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
    d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);

    // Stream and primitive type are set together and covered by one flag, so a run of image
    // elements binds them once. Code that changes either must clear m_bQuadBound.
    if (!m_bQuadBound && m_pQuad != nullptr)
    {
        GUIBindStream(m_pQuad.get(), kGUIQuadStride);
        device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
    }
    // DrawPrimitive is given a vertex count: 6 for the quad's two triangles, just as the camera
    // cone passes 3 for its single triangle.
    auto draw = [device](EGUITechnique drawn, bool reuse) {
        device->ApplyShaderPass(kGUIShaderGroup, GUITechnique(drawn), VITX_P2_T1, reuse);
        device->DrawPrimitive(6);
    };
    // This flag is tested before the element's kind, so it also wins over the technique chosen
    // above.
    if (element.nFlags & S2GUIRenderData::kFlagMinimapBackground)
    {
        // Before the first upload the slot is emptied: the device's setter
        // would keep the texture an earlier item (a mask) left there.
        if (CDevice::CShaderParam* slot1 = g_guiSlot1)
        {
            // The index points at the slot filled last. It can be empty after a failed upload too,
            // and then null is bound.
            CGFXTexture2D* overlay = m_apOverlay[m_nOverlayIndex].get();
            slot1->SetTexture(overlay != nullptr ? overlay->GetShaderResourceView() : nullptr);
        }
        draw(kGUIMinimap, false);
    }
    else if (element.nKind == S2GUIRenderData::kKindMagicBulb)
    {
        CDevice::SetFloat(g_guiBulbTimer, m_fClock);
        // A bulb without a value has nothing filled (the value was read unchecked).
        CDevice::SetFloat(g_guiBulbRatio, element.pTextScale != nullptr ? element.pTextScale[0] : 0.0f);
        if (element.nFlags & S2GUIRenderData::kFlagFancy)
        {
            draw(kGUIBulb03, false);
        }
        else
        {
            draw(kGUIBulb01, true);
            // The second pass adds light instead of covering the first. A source of 0.4 at alpha
            // 0.5 over 0.6 gives 0.2 + 0.6 = 0.8, where normal blending would give 0.2 + 0.3 =
            // 0.5.
            d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
            d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_ONE);
            draw(kGUIBulb02, true);
            // Normal blending is put back because DrawMinimap sets no blend state of its own and
            // would otherwise draw its points additively.
            d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
            d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);
        }
    }
    else
    {
        draw(technique, true);
    }
    // Clipping ends with the element, so it does not cut off whatever is drawn next.
    if (element.pClipRect != nullptr)
        d3d->SetRenderState(platform::D3DRS_SCISSORTESTENABLE, 0);
    m_bQuadBound = true;
}

// ---- the minimap -----------------------------------------------------------------

void C2GUIManager::DrawMinimap(const S2MinimapRenderData& minimap)
{
    // An empty world range on an axis has no scale (it divided by zero).
    if (!(minimap.fWorldMaxX > minimap.fWorldMinX) || !(minimap.fWorldMaxY > minimap.fWorldMinY))
        return;
    CDevice* device = GetDevice();
    platform::D3D9Device* d3d = device->GetD3D();
    const C2Rect& rect = minimap.rcScreen;
    // World coordinates map to pixels as world * s + o. For a rectangle from 10 to 210 and a world
    // from -500 to 500, sx = 200/1000 = 0.2 and ox = 10 + 100 = 110, so world 0 lands at pixel
    // 110, the middle.
    const float sx = static_cast<float>(rect.right - rect.left) / (minimap.fWorldMaxX - minimap.fWorldMinX);
    const float sy = static_cast<float>(rect.bottom - rect.top) / (minimap.fWorldMaxY - minimap.fWorldMinY);
    const float ox = static_cast<float>(rect.left) - sx * minimap.fWorldMinX;
    const float oy = static_cast<float>(rect.top) - sy * minimap.fWorldMinY;
    // Points near the border are squares that reach past it, and the cone can extend far outside,
    // so drawing is clipped to the minimap's rectangle.
    device->SetScissorRect(platform::D3DRECT{rect.left, rect.top, rect.right, rect.bottom});
    d3d->SetRenderState(platform::D3DRS_SCISSORTESTENABLE, 1);
    // The cone is drawn after the points and so lies over them. The overlay step draws nothing; it
    // just refreshes the mask texture.
    DrawMinimapPoints(minimap, sx, sy, ox, oy);
    if (minimap.bFlag)
        DrawMinimapCameraCone(minimap);
    if (minimap.pMask != nullptr)
        UpdateMinimapOverlay(minimap);
    d3d->SetRenderState(platform::D3DRS_SCISSORTESTENABLE, 0);
    // DrawMinimapCameraCone switches line smoothing on and leaves it to this line to switch it
    // off.
    d3d->SetRenderState(platform::D3DRS_ANTIALIASEDLINEENABLE, 0);
}

void C2GUIManager::DrawMinimapPoints(const S2MinimapRenderData& minimap, float sx, float sy, float ox, float oy)
{
    const int32_t count = minimap.points.GetCount();
    if (count <= 0)
        return;
    CDevice* device = GetDevice();
    const float width = static_cast<float>(device->GetScreenSize()[0]);
    const float height = static_cast<float>(device->GetScreenSize()[1]);
    const size_t vertices = static_cast<size_t>(count) * 6;
    // A point takes 6 vertices of 24 bytes, 144 bytes in all. The size is checked before the block
    // is allocated because the buffer's length has to fit in 32 bits.
    if (vertices * kGUIColoredStride > std::numeric_limits<uint32_t>::max())
        return;
    // The 6 here is the number of floats per vertex, not the number of vertices per point;
    // together they make 36 floats per point.
    std::vector<float> block(vertices * 6);
    float* to = block.data();
    for (const CMinimapPoint& point : minimap.points)
    {
        // The marker is a square of 4 x 4 pixels centred on the point, whatever the minimap's
        // scale: a point at pixel 110 covers 108 to 112.
        const float qx = point.x * sx + ox - 2.0f;
        const float qy = point.y * sy + oy - 2.0f;
        const D3DXVECTOR4 color = GUIColor(point.nColor);
        const float corners[6][2] = {{qx, qy}, {qx, qy + 4.0f}, {qx + 4.0f, qy}, {qx + 4.0f, qy}, {qx, qy + 4.0f},
                                     {qx + 4.0f, qy + 4.0f}};
        for (const auto& corner : corners)
        {
            GUIPutColoredVertex(to, corner[0], corner[1], color, width, height);
            to += 6;
        }
    }
    // The previous buffer is released before its replacement is created, so the two do not exist
    // side by side.
    m_pPoints.reset();
    m_pPoints = GUIStaticBuffer(block.data(), block.size() * sizeof(float), kGUIColoredStride);
    if (m_pPoints == nullptr)
        return;
    GUIBindStream(m_pPoints.get(), kGUIColoredStride);
    // The vertices are already in clip space, so the transform must leave them unchanged.
    CDevice::SetMatrix(g_guiTransform, GUIIdentity());
    CDevice::SetVector4(g_guiDiffuseColor, D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f));
    device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
    device->ApplyShaderPass(kGUIShaderGroup, GUITechnique(kGUIColored), VITX_P2_C, false);
    device->DrawPrimitive(static_cast<uint32_t>(vertices));
}

void C2GUIManager::DrawMinimapCameraCone(const S2MinimapRenderData& minimap)
{
    const CRenderCore* core = CRenderCore::PeekInstance();
    if (core == nullptr)
        return;
    const S2CameraParams& camera = core->GetCurrentCamera();
    CDevice* device = GetDevice();
    const float width = static_cast<float>(device->GetScreenSize()[0]);
    const float height = static_cast<float>(device->GetScreenSize()[1]);
    const float rangeX = minimap.fWorldMaxX - minimap.fWorldMinX;
    // The cone is worked out in fractions of the world range, where 0 and 1 are the minimap's
    // edges. DrawMinimap has already ruled out an empty range, so the divisions are defined.
    const float fx = (camera.vTarget.x - minimap.fWorldMinX) / rangeX;
    const float fy = (camera.vTarget.y - minimap.fWorldMinY) / (minimap.fWorldMaxY - minimap.fWorldMinY);
    D3DXMATRIX rotation;
    D3DXMatrixRotationZ(&rotation, std::atan2(camera.vViewDirection.y, camera.vViewDirection.x));
    // The cone reaches 100 world units: over a range of 1000 that is 0.1 of the minimap.
    const float length = 100.0f / rangeX;
    // Aspect times field of view is taken as the full horizontal angle. At 90 degrees the tangent
    // of half of it is 1, so half equals length.
    const float half = std::tan(camera.fAspect * camera.fFieldOfView * 0.5f) * length;
    const C2Rect& rect = minimap.rcScreen;
    // The tip, at the camera's target, has to stay the middle vertex: the line strip drawn later
    // from the same buffer then traces the two sides and leaves the far end open.
    const float corners[3][2] = {{length, -half}, {0.0f, 0.0f}, {length, half}};
    // The cone is strongest at its tip and fades to nothing at the far corners.
    const float alphas[3] = {0.0f, 0.9f, 0.0f};
    float block[3 * 6];
    for (int i = 0; i < 3; ++i)
    {
        // Row-vector rotation followed by the move to the target. For a view along +y, the corner
        // offset (0.1, 0) turns into (0, 0.1), which is downwards on the minimap, the same
        // direction in which the points' y grows.
        const float x = corners[i][0] * rotation._11 + corners[i][1] * rotation._21 + fx;
        const float y = corners[i][0] * rotation._12 + corners[i][1] * rotation._22 + fy;
        GUIPutColoredVertex(block + i * 6, x * static_cast<float>(rect.right - rect.left) + static_cast<float>(rect.left),
                            y * static_cast<float>(rect.bottom - rect.top) + static_cast<float>(rect.top),
                            D3DXVECTOR4(1.0f, 1.0f, 1.0f, alphas[i]), width, height);
    }
    m_pCone.reset();
    m_pCone = GUIStaticBuffer(block, sizeof block, kGUIColoredStride);
    if (m_pCone == nullptr)
        return;
    GUIBindStream(m_pCone.get(), kGUIColoredStride);
    CDevice::SetMatrix(g_guiTransform, GUIIdentity());
    CDevice::SetVector4(g_guiDiffuseColor, D3DXVECTOR4(1.0f, 1.0f, 1.0f, 128.0f / 255.0f));
    device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
    device->ApplyShaderPass(kGUIShaderGroup, GUITechnique(kGUIColored), VITX_P2_C, false);
    device->DrawPrimitive(3);
    // The second pass outlines the cone with smoothed lines from the vertices that are still
    // bound; just the colour and primitive type change.
    device->GetD3D()->SetRenderState(platform::D3DRS_ANTIALIASEDLINEENABLE, 1);
    CDevice::SetVector4(g_guiDiffuseColor, D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f));
    device->SetPrimitiveType(platform::D3DPT_LINESTRIP);
    device->ApplyShaderPass(kGUIShaderGroup, GUITechnique(kGUIColored), VITX_P2_C, false);
    device->DrawPrimitive(3);
}

void C2GUIManager::UpdateMinimapOverlay(const S2MinimapRenderData& minimap)
{
    if (minimap.nMaskWidth < 1 || minimap.nMaskHeight < 1)
        return;
    // Uploads happen on every kOverlayUploadInterval-th call with a valid mask size; the calls
    // between return here and the last uploaded texture stays in use.
    if (++m_nOverlayUploads < kOverlayUploadInterval)
        return;
    m_nOverlayUploads = 0;
    // The slots are used in turn, so the previous upload stays alive in its own slot while the new
    // one is made. With three slots, index 2 would be followed by 0.
    m_nOverlayIndex = (m_nOverlayIndex + 1) % kOverlaySlots;
    m_apOverlay[m_nOverlayIndex].reset();
    CDevice* device = GetDevice();
    SGFXTextureDesc desc;
    desc.Width = static_cast<uint32_t>(minimap.nMaskWidth);
    desc.Height = static_cast<uint32_t>(minimap.nMaskHeight);
    desc.MipLevels = 1;
    desc.Format = platform::D3DFMT_A8;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    SGFXSubresourceData data;
    data.pData = minimap.pMask;
    // A8 holds one byte per pixel and the rows are taken as tightly packed, so the mask must
    // supply width * height bytes: 256 x 128 needs 32768.
    data.RowPitch = static_cast<uint32_t>(minimap.nMaskWidth);
    CGFXTexture2D* texture = nullptr;
    // On failure the slot stays empty, and the minimap background is drawn with no overlay bound
    // until a later upload succeeds.
    if (device->CreateTexture2D(&desc, &data, &texture) == D3D_OK)
        m_apOverlay[m_nOverlayIndex].reset(texture);
    else
        delete texture;
}
