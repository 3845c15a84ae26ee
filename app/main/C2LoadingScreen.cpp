/*
 * Keeps the single loading screen, chooses its background, place pictures and language folder, and
 * draws them with a progress bar. SetMap makes the choice, LoadResources loads the pictures for it
 * and Render presents a frame, so SetMap has to come before LoadResources: the listed pictures
 * match the listed places by index. The instance lock guards the existence of the object, and
 * CInstanceUse holds it for a whole use. Inside the object, m_lock guards the choice and the
 * textures. The shared loading counters drive the bar and return to zero whenever the textures are
 * released.
 */
#include "app/main/C2LoadingScreen.h"

#include "app/main/CGraphicsCoreThread.h"
#include "app/core/CThreadScheduler.h"
#include "foundation/BaseDirectory.h"
#include "foundation/CCoreSemaphore.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "platform/Clock.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"

#include <atomic>
#include <thread>

namespace
{
C2LoadingScreen* g_pLoadingScreen = nullptr;
// The game thread asks for the instance during a core switch while the graphics thread may too;
// the graphics thread holds it for each use (see CInstanceUse).
CCoreSemaphore g_instanceLock;
// The thread that holds the instance lock for a use, so that its own nested asks do not wait.
std::atomic<std::thread::id> g_useThread{};

// This needs no lock: a thread's own id is stored and cleared by that thread alone, so the answer
// cannot change while it asks.
bool HeldByThisThread()
{
    return g_useThread.load() == std::this_thread::get_id();
}

// The caller must hold the instance lock, or two threads could each create a screen. After
// DestroyInstance the next ask creates a new one.
C2LoadingScreen* InstanceUnderLock(C2LoadingScreen* (*create)())
{
    if (!g_pLoadingScreen)
        g_pLoadingScreen = create();
    return g_pLoadingScreen;
}
// Milliseconds at which the last drawn frame began; Render measures its frame interval from here.
std::atomic<uint32_t> g_nLastFrameTime{0};

// Indexed by chapter, with 0 for the opening background.
const char16_t* const kChapterBackgrounds[4] = {u"initial.dds", u"loadingscreen_ch01.dds", u"LoadingScreen_ch02.dds",
                                                u"LoadingScreen_ch03.dds"};

struct SBuiltInPlace
{
    const char16_t* map;
    int32_t chapter;
    const char16_t* picture;
    int32_t x, y;
};

// Map names are written in lower case because the constructor hashes them as they stand, while
// SetMap looks names up through HashNameLower. Several maps may share one picture, and one picture
// may appear at different places: terep_gyarnegyed.dds is at (1139, 662) in chapter 1 and at
// (1264, 32) in chapter 2.
const SBuiltInPlace kPlaces[] = {
    {u"terep", 1, u"terep.dds", 329, 687},
    {u"terep_start_priest", 1, u"terep.dds", 329, 687},
    {u"terep_falu", 1, u"terep_falu.dds", 576, 448},
    {u"terep_fenyves", 1, u"terep_fenyves.dds", 443, 200},
    {u"scenario_fenyves", 1, u"terep_fenyves.dds", 443, 200},
    {u"terep_nagyerdo", 1, u"terep_nagyerdo.dds", 928, 257},
    {u"scenario_nagyerdo", 1, u"terep_nagyerdo.dds", 928, 257},
    {u"terep_werewolf_odu", 1, u"terep_werewolf_odu.dds", 303, 0},
    {u"terep_ink_scarecrow", 1, u"terep_ink_scarecrow.dds", 664, 77},
    {u"scenario_ink_scarecrow", 1, u"terep_ink_scarecrow.dds", 664, 77},
    {u"terep_ink_in_the_well", 1, u"terep_Ink_in_the_Well.dds", 328, 349},
    {u"terep_cave", 1, u"terep_cave.dds", 1508, 493},
    {u"scenario_cave", 1, u"terep_cave.dds", 1508, 493},
    {u"terep_cave_boss", 1, u"terep_cave_boss.dds", 1474, 758},
    {u"scenario_cave_boss", 1, u"terep_cave_boss.dds", 1474, 758},
    {u"terep_gyarnegyed_2", 1, u"terep_gyarnegyed.dds", 1139, 662},
    {u"terep_gyarnegyed", 2, u"terep_gyarnegyed.dds", 1264, 32},
    {u"terep_lair", 2, u"terep_Lair.dds", 962, 194},
    {u"terep_lair_radid", 2, u"terep_Lair.dds", 962, 194},
    {u"scenario_lair", 2, u"terep_Lair.dds", 962, 194},
    {u"terep_viztisztito_1", 2, u"terep_viztisztito_1.dds", 1282, 322},
    {u"terep_viztisztito_1_ejjel", 2, u"terep_viztisztito_1.dds", 1282, 322},
    {u"scenario_viztisztito_1", 2, u"terep_viztisztito_1.dds", 1282, 322},
    {u"terep_viztisztito_2", 2, u"terep_viztisztito_2.dds", 1141, 592},
    {u"terep_viztisztito_3", 2, u"terep_viztisztito_3.dds", 757, 685},
    {u"terep_viztisztito_3_ejjel", 2, u"terep_viztisztito_3.dds", 757, 685},
    {u"terep_gasmachine", 2, u"terep_gasmachine.dds", 1481, 483},
    {u"terep_ink_monsta", 2, u"terep_ink_monsta.dds", 1614, 782},
    {u"terep_csatorna_kiserletitelep", 2, u"terep_csatorna_kiserletitelep.dds", 1033, 477},
    {u"terep_ink_beggarking", 2, u"terep_ink_Beggarking.dds", 1328, 725},
    {u"terep_belvaros", 3, u"terep_Belvaros.dds", 360, 464},
    {u"terep_tetok", 3, u"terep_tetok.dds", 636, 247},
    {u"terep_tetok2", 3, u"terep_tetok2.dds", 477, 81},
    {u"terep_final_boss", 3, u"terep_final_boss.dds", 338, 5},
    {u"terep_ink_szobor", 3, u"terep_ink_szobor.dds", 275, 685},
    {u"terep_ink_choice1", 3, u"terep_ink_choice.dds", 356, 344},
    {u"terep_ink_choice2", 3, u"terep_ink_choice.dds", 356, 344},
    {u"terep_ink_choice3", 3, u"terep_ink_choice.dds", 356, 344},
    {u"terep_csatorna_tudos", 3, u"terep_csatorna_tudos.dds", 667, 551},
    {u"terep_ink4", 3, u"terep_ink4.dds", 790, 468},
};

// "name.dds" with a suffix before the extension.
C2String WithSuffix(const char16_t* picture, const char16_t* suffix)
{
    C2String name(picture);
    const int32_t length = name.GetLength();
    // Cuts off the four characters of ".dds": "terep.dds" with "_target" becomes
    // "terep_target.dds". A name shorter than four characters is kept whole.
    const C2String stem = name.Left(length >= 4 ? length - 4 : length);
    return stem + suffix + u".dds";
}

// The 2D techniques of the effect group, drawn with vertex type 0.
constexpr int32_t kEffectGroup = 1;

// Render looks these up once a frame and hands them to each DrawElement call, which saves a lookup
// by name for every element.
struct SParams
{
    CDevice::CShaderParam* slot0 = nullptr;
    CDevice::CShaderParam* slot1 = nullptr;
    CDevice::CShaderParam* texSize = nullptr;
    CDevice::CShaderParam* texPos = nullptr;
    CDevice::CShaderParam* rtSize = nullptr;
    CDevice::CShaderParam* bgTexSize = nullptr;
    CDevice::CShaderParam* progress = nullptr;
    CDevice* device = nullptr;
};

// Draws the shared quad once; the technique places it from the size and position set here. Render
// must have set the vertex stream, primitive type and blend state before.
void DrawElement(const SParams& p, CGFXTexture2D* slot0, CGFXTexture2D* slot1, float x, float y, const char* technique)
{
    D3DXVECTOR2 size(C2LoadingScreen::kDefaultTextureWidth, C2LoadingScreen::kDefaultTextureHeight);
    // The real texture size replaces the default, so pictures of different sizes keep their own
    // proportions.
    if (slot0)
        size = D3DXVECTOR2(static_cast<float>(slot0->m_nWidth), static_cast<float>(slot0->m_nHeight));
    CDevice::SetStageVector2(0, p.texSize, size);
    CDevice::SetStageVector2(0, p.texPos, D3DXVECTOR2(x, y));
    if (slot0)
        CDevice::SetTexture(p.slot0, slot0);
    if (slot1)
        CDevice::SetTexture(p.slot1, slot1);
    p.device->ApplyShaderPass(kEffectGroup, HashNameA(technique), VITX_P2_T1, true);
    p.device->DrawPrimitive(4);
}
} // namespace

// Holds the instance for as long as this object lives, so another thread's DestroyInstance waits
// until the use ends.
C2LoadingScreen::CInstanceUse::CInstanceUse()
{
    // A nested use on the same thread takes no lock, and its destructor releases none; the
    // outermost use does both.
    m_bNested = HeldByThisThread();
    if (!m_bNested)
    {
        g_instanceLock.Lock();
        // The id is stored only once the lock is held, so it always names the actual holder.
        g_useThread.store(std::this_thread::get_id());
    }
    m_pScreen = InstanceUnderLock([] { return new C2LoadingScreen(); });
}

C2LoadingScreen::CInstanceUse::~CInstanceUse()
{
    if (m_bNested)
        return;
    // The id is cleared while the lock is still held; after the unlock another thread may already
    // have stored its own, and this would wipe it out.
    g_useThread.store(std::thread::id());
    g_instanceLock.Unlock();
}

C2LoadingScreen* C2LoadingScreen::GetInstance()
{
    if (HeldByThisThread())
        return InstanceUnderLock([] { return new C2LoadingScreen(); });
    // The lock covers only the lookup. Code that keeps the pointer while another thread may call
    // DestroyInstance needs a CInstanceUse instead.
    g_instanceLock.Lock();
    C2LoadingScreen* instance = InstanceUnderLock([] { return new C2LoadingScreen(); });
    g_instanceLock.Unlock();
    return instance;
}

void C2LoadingScreen::DestroyInstance()
{
    // Inside a use of this very thread the lock is already held; a use of another
    // thread (the graphics core drawing) is waited for.
    const bool held = HeldByThisThread();
    if (!held)
        g_instanceLock.Lock();
    // When this runs inside a use by the same thread, that use's m_pScreen is gone afterwards and
    // must not be touched.
    delete g_pLoadingScreen;
    g_pLoadingScreen = nullptr;
    if (!held)
        g_instanceLock.Unlock();
}

void C2LoadingScreen::ResetFrameClock()
{
    // With zero as the last time, the next Render no longer waits for the interval since the
    // previous frame.
    g_nLastFrameTime.store(0);
}

C2LoadingScreen::C2LoadingScreen()
{
    // Each built-in row becomes a descriptor keyed by the hash of its map name. The target and
    // note names follow from the picture name, the alpha picture is the same for all, and the note
    // position keeps the descriptor's defaults.
    for (const SBuiltInPlace& place : kPlaces)
    {
        SLoadingScreenMapDescriptor descriptor;
        descriptor.nChapter = place.chapter;
        descriptor.sPicture = place.picture;
        descriptor.sTargetPicture = WithSuffix(place.picture, u"_target");
        descriptor.sNotePicture = WithSuffix(place.picture, u"_note");
        descriptor.sAlphaPicture = u"alpha.dds";
        descriptor.x = place.x;
        descriptor.y = place.y;
        m_places.Set(HashName(place.map), descriptor);
    }
}

C2LoadingScreen::~C2LoadingScreen()
{
    ReleaseTextures();
}

const SLoadingScreenMapDescriptor* C2LoadingScreen::FindPlace(uint32_t hash) const
{
    // Gives null for a place that is not in the table, so callers have to check; otherwise the
    // pointer leads into m_places itself.
    return m_places.Contains(hash) ? &m_places.Get(hash) : nullptr;
}

void C2LoadingScreen::SetMap(int32_t mode, const A2Array<C2String>& places, const C2String& previousMap,
                             const C2String& map, const C2String& language)
{
    // Render and LoadResources take the same lock, so neither sees a new place list with the old
    // chapter or folder.
    m_lock.Lock();
    m_listedPlaces.Clear();
    m_nCurrentPlace = HashNameLower(map.GetBuffer());
    // Arriving from the cave boss shows the chapter 1 entry of this map instead of its chapter 2
    // entry. With kSetMapFromLevel the chapter then becomes 1, and the place is listed even if the
    // caller did not name it.
    if (previousMap.EqualsNoCase(u"terep_cave_boss") && map.EqualsNoCase(u"terep_gyarnegyed"))
    {
        m_nCurrentPlace = HashName(u"terep_gyarnegyed_2");
        if (!m_listedPlaces.Contains(m_nCurrentPlace))
            m_listedPlaces.Add(m_nCurrentPlace);
    }
    if (mode == kSetMapFromLevel)
    {
        const SLoadingScreenMapDescriptor* descriptor = FindPlace(m_nCurrentPlace);
        // A map without a table entry falls back to chapter 1.
        m_nChapter = descriptor ? descriptor->nChapter : 1;
    }
    else
    {
        // The background table has chapters 0 to 3 only.
        m_nChapter = mode >= 0 && mode <= 3 ? mode : 0;
    }
    for (const C2String& place : places)
    {
        const uint32_t hash = HashNameLower(place.GetBuffer());
        const SLoadingScreenMapDescriptor* descriptor = FindPlace(hash);
        // Places of other chapters are left out, because positions belong to the background of
        // their own chapter. Unknown names are dropped as well.
        if (descriptor && descriptor->nChapter == m_nChapter)
            m_listedPlaces.Add(hash);
    }
    C2String upper(language);
    upper.MakeUpper();
    A2Array<C2String> folders;
    ListDirectories(GetBaseDirectory() + u"UI\\LoadingScreens\\", folders);
    // The folder must really exist: "ger" selects GER only if that directory is there. An empty or
    // unknown language gives ENG.
    m_sLanguageFolder = folders.Contains(upper) && upper.GetLength() > 0 ? upper : C2String(u"ENG");
    m_lock.Unlock();
}

C2String C2LoadingScreen::PictureFolder() const
{
    C2String folder;
    folder.Format(u"UI\\LoadingScreens\\%s\\", m_sLanguageFolder);
    return GetBaseDirectory() + folder;
}

CGFXTexture2D* C2LoadingScreen::LoadPicture(const C2String& path)
{
    // Starts as null, so the result is null if the loader sets nothing. The caller owns the
    // texture, and ReleaseTextures deletes it.
    CGFXTexture2D* texture = nullptr;
    C2TextureLoader::ReadInto(path, texture);
    return texture;
}

void C2LoadingScreen::LoadResources()
{
    // Frees the previous set first, so loading again does not leak it. The call stands before the
    // lock because ReleaseTextures takes and releases m_lock itself.
    ReleaseTextures();
    m_lock.Lock();
    const C2String folder = PictureFolder();
    // The range check keeps the index within the four names whatever m_nChapter holds.
    m_pBackground = LoadPicture(folder + kChapterBackgrounds[m_nChapter >= 0 && m_nChapter <= 3 ? m_nChapter : 0]);
    m_pProgressBar = LoadPicture(GetBaseDirectory() + u"UI\\LoadingScreens\\progressbar.dds");
    m_pProgressBarAlpha = LoadPicture(GetBaseDirectory() + u"UI\\LoadingScreens\\progressbaralpha.dds");
    for (uint32_t hash : m_listedPlaces)
    {
        const SLoadingScreenMapDescriptor* descriptor = FindPlace(hash);
        // An unknown place still adds a null entry, since Render pairs pictures and places by
        // index.
        m_listedPictures.Add(descriptor ? LoadPicture(folder + descriptor->sPicture) : nullptr);
    }
    if (const SLoadingScreenMapDescriptor* current = FindPlace(m_nCurrentPlace))
    {
        m_pTarget = LoadPicture(folder + current->sTargetPicture);
        m_pAlpha = LoadPicture(folder + current->sAlphaPicture);
        m_pNote = LoadPicture(folder + current->sNotePicture);
    }
    if (CDevice* device = GetDevice())
    {
        // Four vertices of x, y, u, v for a triangle strip over the whole clip space, 16 bytes
        // each, which is the stride Render sets. v is 1 at the bottom and 0 at the top because
        // texture rows run downwards.
        const float quad[16] = {-1, -1, 0, 1, 1, -1, 1, 1, -1, 1, 0, 0, 1, 1, 1, 0};
        SGFXBufferDesc desc;
        desc.ByteWidth = sizeof quad;
        desc.BindFlags = GFXBIND_VERTEX_BUFFER;
        CGFXBuffer* quadBuffer = nullptr;
        // On failure m_pQuad stays null, and Render then returns before it draws anything.
        if (device->CreateBuffer(&desc, quad, platform::D3DFMT_VERTEXDATA, 16, &quadBuffer) == platform::D3D_OK)
            m_pQuad = static_cast<CGFXVertexBuffer*>(quadBuffer);
        else
            delete quadBuffer;
    }
    m_fProgress = 0.0f;
    m_lock.Unlock();
}

void C2LoadingScreen::ReleaseTextures()
{
    m_lock.Lock();
    delete m_pQuad;
    delete m_pBackground;
    delete m_pProgressBar;
    delete m_pProgressBarAlpha;
    m_listedPictures.DeleteAll();
    delete m_pTarget;
    delete m_pAlpha;
    delete m_pNote;
    // Cleared pointers make a second release harmless and let Render see that there is nothing to
    // draw.
    m_pQuad = nullptr;
    m_pBackground = m_pProgressBar = m_pProgressBarAlpha = m_pTarget = m_pAlpha = m_pNote = nullptr;
    m_lock.Unlock();
    // The counters are shared by the process, so a loader has to add its total after
    // LoadResources; anything added before is lost here.
    g_nLoadingItemsTotal.store(0);
    g_nLoadingItemsDone.store(0);
}

// The open part is the unfinished items plus the work in flight, measured against all work and
// items. With work 100, total 300, done 150 and 50 in flight, it is (300 - 150 + 50) / 400, so
// progress is 0.5. The result stays within 0 to 1 as long as done does not exceed total and the
// work in flight does not exceed work.
float C2LoadingScreen::ComputeProgress(int32_t work, int32_t total, int32_t done, int32_t inFlight)
{
    if (work <= 0)
        return 0.0f;
    const float denominator = static_cast<float>(work) + static_cast<float>(total);
    return 1.0f - (static_cast<float>(total) - static_cast<float>(done) + static_cast<float>(inFlight)) / denominator;
}

float C2LoadingScreen::GetProgress() const
{
    const int32_t work = m_nWorkCount.load();
    if (work <= 0)
        return 0.0f;
    // The counters are read one after another, not as one snapshot, so a value can be slightly off
    // while loaders are running; the next frame reads them afresh.
    return ComputeProgress(work, g_nLoadingItemsTotal.load(), g_nLoadingItemsDone.load(),
                           CGraphicsCoreThread::GetInFlightCount());
}

void C2LoadingScreen::Render()
{
    CDevice* device = GetDevice();
    // The quad and both bar textures are required. The background is not: without it the default
    // size is used.
    if (!device || !m_pQuad || !m_pProgressBar || !m_pProgressBarAlpha)
        return;
    const uint32_t now = platform::TimeGetTime();
    // Loaders call this after every item; without the interval each of those calls would draw and
    // present a frame and slow the loading down.
    if (now < g_nLastFrameTime.load() + kFrameInterval)
        return;
    g_nLastFrameTime.store(now);
    CThreadScheduler::GetInstance()->SetCursor(2, true);
    m_fProgress = GetProgress();

    // Held until after Present, so SetMap and ReleaseTextures on another thread cannot change the
    // lists or delete a texture in the middle of a frame.
    m_lock.Lock();
    SParams p;
    p.device = device;
    p.slot0 = device->GetShaderParam("g_tSlot0");
    p.slot1 = device->GetShaderParam("g_tSlot1");
    p.texSize = device->GetShaderParam("g_vLSTexSize");
    p.texPos = device->GetShaderParam("g_vLSTexPos");
    p.rtSize = device->GetShaderParam("g_vLSRTSize");
    p.bgTexSize = device->GetShaderParam("g_vLSBGTexSize");
    p.progress = device->GetShaderParam("g_fLSProgress");

    platform::D3D9Device* d3d = device->GetD3D();
    device->BeginScene();
    const int32_t width = device->GetScreenSize()[0], height = device->GetScreenSize()[1];
    device->SetViewport(S2Viewport{0, 0, width, height, 0.0f, 1.0f});
    CGFXTextureBase* target = device->GetBackBufferTexture();
    device->SetRenderTargets(1, &target, device->GetDefaultDepthStencil());
    device->Clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL, 0.0f, 0.0f,
                  0.0f, 0.0f, 1.0f, 0);

    const uint32_t stride = 16;
    CGFXVertexBuffer* quad = m_pQuad;
    device->SetStreamSources(0, 1, &quad, &stride, nullptr);
    device->SetPrimitiveType(platform::D3DPT_TRIANGLESTRIP);
    // With depth and alpha tests off, elements cover each other purely in drawing order:
    // background, bar, places, target, note.
    d3d->SetRenderState(platform::D3DRS_ZENABLE, 0);
    device->SetAlphaTest(false);
    // The background is drawn without blending, so its alpha has no effect on the picture.
    d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 0);

    CDevice::SetStageVector2(0, p.rtSize, D3DXVECTOR2(static_cast<float>(width), static_cast<float>(height)));
    D3DXVECTOR2 backgroundSize(kDefaultTextureWidth, kDefaultTextureHeight);
    if (m_pBackground)
        backgroundSize =
            D3DXVECTOR2(static_cast<float>(m_pBackground->m_nWidth), static_cast<float>(m_pBackground->m_nHeight));
    CDevice::SetStageVector2(0, p.bgTexSize, backgroundSize);
    CDevice::SetStageFloat(0, p.progress, m_fProgress);

    DrawElement(p, m_pBackground, nullptr, 0.0f, 0.0f, "LoadingScreenBG");
    // From here on elements are blended by source alpha, which lets the layers below show through.
    d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
    d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);
    DrawElement(p, m_pProgressBar, m_pProgressBarAlpha, kProgressBarX, kProgressBarY, "LoadingScreenProgress");
    for (int32_t i = 0; i < m_listedPlaces.GetCount(); ++i)
    {
        const SLoadingScreenMapDescriptor* descriptor = FindPlace(m_listedPlaces[i]);
        if (!descriptor)
            continue;
        // The picture list can be shorter than the place list when SetMap has run since the last
        // LoadResources; the check keeps the index in range.
        CGFXTexture2D* picture = i < m_listedPictures.GetCount() ? m_listedPictures[i] : nullptr;
        DrawElement(p, picture, nullptr, static_cast<float>(descriptor->x), static_cast<float>(descriptor->y),
                    "LoadingScreenBG");
    }
    if (const SLoadingScreenMapDescriptor* current = FindPlace(m_nCurrentPlace))
    {
        // The target picture goes through the same technique as the bar, with its alpha picture in
        // the second slot, so both textures must be present.
        if (m_pTarget && m_pAlpha)
            DrawElement(p, m_pTarget, m_pAlpha, static_cast<float>(current->x), static_cast<float>(current->y),
                        "LoadingScreenProgress");
        // The note comes last, on top of everything, and has its own position instead of the
        // place's.
        if (m_pNote)
            DrawElement(p, m_pNote, nullptr, static_cast<float>(current->nNoteX), static_cast<float>(current->nNoteY),
                        "LoadingScreenBG");
    }

    // Sets depth test and alpha test on and blending off again, so that later drawing does not
    // inherit the flat 2D state.
    d3d->SetRenderState(platform::D3DRS_ZENABLE, 1);
    device->SetAlphaTest(true);
    d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 0);
    device->EndScene();
    device->Present(nullptr, false);
    m_lock.Unlock();
}
