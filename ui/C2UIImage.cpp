/*
 * Draws textured quads for the GUI, still or frame by frame, by queueing a render item on each
 * draw. Path setters hash the path into a texture id and request the texture under it, and from
 * then on the elements work with the id. UpdateLayout brings the screen rectangle and the draw
 * transform up to date, ApplyFractions crops the screen rectangle to a visible one, and
 * GetRenderClipRect turns that into the clip. The animated image's Update rewrites the texture id
 * that the next draw reads, while the alpha and bulb images add a second texture and values of
 * their own to the item. Frame sequences are shared between images in static storage without a
 * lock, which ties this code to one thread.
 */
#include "ui/C2UIImage.h"

#include "app/core/S2GUIRenderData.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "render/device/resources/C2TextureLoader.h"
#include "ui/C2SenseMap.h"
#include "ui/C2UI.h"
#include "ui/UIDeferredDelete.h"
#include "ui/UIRounding.h"
#include "ui/UIScreen.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// The kept share of a length, rounded to the nearest pixel; saturating.
int32_t KeptLength(int32_t length, float fraction)
{
    // The added half makes truncation round lengths of 0 or more: 101 at 0.5 gives 50.5 + 0.5 =
    // 51, and at 0.25 gives 25.25 + 0.5, cut to 25.
    return uiround::Trunc(static_cast<float>(length) * fraction + 0.5f);
}

// Rectangles that do not meet give an inverted result, not an empty one: 50..80 and 0..20 yield
// left 50 and right 20. GetRenderClipRect flattens that at its end.
C2Rect Overlap(const C2Rect& a, const C2Rect& b)
{
    return C2Rect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom));
}
} // namespace

C2UIImage::C2UIImage()
{
    // Derived constructors run after this one and overwrite the kind with their own.
    m_nKind = UIKIND_IMAGE;
}

void C2UIImage::SetImage(const char16_t* path, bool makeCompanion)
{
    if (path == nullptr || path[0] == u'\0')
    {
        // Id 0 stands for no image; nothing is hashed or requested for an empty path.
        m_nTextureId = 0;
        DeleteCompanion();
        return;
    }
    m_nTextureId = static_cast<int32_t>(HashName(path));
    DeleteCompanion();
    // Images that have a hit mask beside them react only on its pixels.
    RequestSenseMap(path);
    if (makeCompanion)
        CreateCompanionFromFile(path, &m_LayoutRect);
    // Requested under the same id that the draw item will carry, so the loader and the renderer
    // name the texture alike.
    CMainCore::LoadGUITexture(static_cast<uint32_t>(m_nTextureId), C2String(path));
}

// The path is hashed only to serve as the mask's key; the texture drawn is the one the caller's id
// names.
void C2UIImage::SetImageById(const char16_t* path, int32_t textureId, bool makeCompanion)
{
    SetImageById(path, path != nullptr ? HashName(path) : 0, textureId, makeCompanion);
}

// For callers that already have the path's hash. No texture is requested here, so the one behind
// the id must be loaded elsewhere.
void C2UIImage::SetImageById(const char16_t* path, uint32_t pathKey, int32_t textureId, bool makeCompanion)
{
    // An unchanged id ends the call before anything else: the mask and the companion stay as they
    // are, whatever path or makeCompanion says.
    if (textureId == m_nTextureId)
        return;
    m_nTextureId = textureId;
    if (path != nullptr && path[0] != u'\0')
        RequestSenseMap(path, pathKey);
    DeleteCompanion();
    // The companion is built from the file, not from the id, so an empty path leaves the image
    // without one.
    if (makeCompanion)
        CreateCompanionFromFile(path, &m_LayoutRect);
}

void C2UIImage::DeleteCompanion()
{
    // The pointer may name this very element, which must not delete itself here. It is cleared in
    // either case, so later calls do not see the old companion.
    if (m_pCompanion != this)
        uidefer::Delete(m_pCompanion);
    m_pCompanion = nullptr;
}

void C2UIImage::CreateCompanionFromFile(const char16_t* path, const C2Rect* rect)
{
    DeleteCompanion();
    if (path == nullptr || path[0] == u'\0')
        return;
    uint32_t width = 0;
    uint32_t height = 0;
    // A nonzero result ends the call with no companion; the previous one is already gone by then.
    if (GetTextureImageSize(C2String(path), width, height) != 0)
        return;
    auto* companion = new C2UIImage();
    // Nothing here attaches the companion to a parent, so it is given the manager directly, before
    // the setters run.
    companion->SetManager(FindManager());
    // A size above INT32_MAX would turn negative in the signed rectangle, so it is held at
    // 2147483647.
    const auto side = [](uint32_t v) { return static_cast<int32_t>(std::min<uint32_t>(v, INT32_MAX)); };
    companion->SetRect(rect != nullptr ? *rect : C2Rect(0, 0, side(width), side(height)));
    // With true here, each companion would create another without end.
    companion->SetImage(path, false);
    companion->SetDrawnAsDragCopy(true);
    m_pCompanion = companion;
}

// Reads no file, so a missing rectangle is made from this image's own size moved to the origin: a
// screen rectangle of 100..164 gives 0..64.
void C2UIImage::CreateCompanionById(const char16_t* path, int32_t textureId, const C2Rect* rect)
{
    DeleteCompanion();
    auto* companion = new C2UIImage();
    companion->SetManager(FindManager());
    companion->SetRect(rect != nullptr ? *rect
                                       : C2Rect(0, 0, m_ScreenRect.right - m_ScreenRect.left,
                                                m_ScreenRect.bottom - m_ScreenRect.top));
    companion->SetImageById(path, textureId, false);
    companion->SetDrawnAsDragCopy(true);
    m_pCompanion = companion;
}

// The scale does not change the screen rectangle; UpdateLayout reads it for the transform and
// GetRenderClipRect for the clip.
void C2UIImage::SetScale(float scaleX, float scaleY)
{
    m_fScaleX = scaleX;
    m_fScaleY = scaleY;
    ApplyFractions();
}

// Both arguments are ignored and the layout collapses to nothing. The screen rectangle has to be
// recomputed before the visible one copies it, or the old size would stay visible.
void C2UIImage::ResetSize(const C2Rect& /*rect*/, uint32_t /*flags*/)
{
    m_LayoutRect = C2Rect(0, 0, 0, 0);
    UpdateLayout();
    m_VisibleRect = m_ScreenRect;
}

// The base's result is replaced for a scaled image or for a turned one that is not mirrored. A
// mirrored image at scale 1 keeps the base's transform, whatever its rotation.
void C2UIImage::UpdateLayout()
{
    C2UIElement::UpdateLayout();
    const auto l = static_cast<float>(m_ScreenRect.left);
    const auto t = static_cast<float>(m_ScreenRect.top);
    const auto r = static_cast<float>(m_ScreenRect.right);
    const auto b = static_cast<float>(m_ScreenRect.bottom);
    const auto w = static_cast<float>(UIScreenWidth());
    const auto h = static_cast<float>(UIScreenHeight());
    // The base's transform stands for an unscaled, unrotated image.
    if (m_fScaleX == 1.0f && m_fScaleY == 1.0f && (m_fRotation == 0.0f || m_bMirrored))
        return;
    // The steps below divide by the screen size, so without a screen the base's transform stays.
    if (w <= 0.0f || h <= 0.0f)
        return;
    // Scaling keeps the top left corner in place: a width of 64 at 1.5 becomes 96 and grows to the
    // right.
    const float width = (r - l) * m_fScaleX;
    const float height = (b - t) * m_fScaleY;
    if (m_bMirrored)
    {
        // The negative width makes the quad run leftwards from the right edge: with 100..164 it
        // starts at 164 and covers 64 pixels back to 100. Rotation is not applied on this path.
        D3DXMatrixScaling(&m_DrawTransform, (l - r) * m_fScaleX, height, m_fDepth);
        m_DrawTransform._41 = (r + 0.5f) / w;
        m_DrawTransform._42 = (t + 0.5f) / h;
        return;
    }
    D3DXMATRIX step;
    if (m_fRotation == 0.0f)
    {
        D3DXMatrixScaling(&m_DrawTransform, width, height, 1.0f);
        D3DXMatrixTranslation(&step, (l + 0.5f) / w, (t + 0.5f) / h, 0.0f);
        // D3DX treats vectors as rows, so a step multiplied on the right applies after those
        // before it: size first, then position.
        D3DXMatrixMultiply(&m_DrawTransform, &m_DrawTransform, &step);
        return;
    }
    // About the centre: the quad's corners are in 1/W and 1/H units.
    D3DXMatrixScaling(&m_DrawTransform, w * width, h * height, 1.0f);
    // D3DXMatrixRotationZ turns about the origin, so the centre is moved there first and moved
    // back after the turn. Without the two moves the image would swing round its top left corner.
    D3DXMatrixTranslation(&step, -width / 2.0f, -height / 2.0f, 0.0f);
    D3DXMatrixMultiply(&m_DrawTransform, &m_DrawTransform, &step);
    D3DXMatrixRotationZ(&step, m_fRotation);
    D3DXMatrixMultiply(&m_DrawTransform, &m_DrawTransform, &step);
    D3DXMatrixTranslation(&step, width / 2.0f, height / 2.0f, 0.0f);
    D3DXMatrixMultiply(&m_DrawTransform, &m_DrawTransform, &step);
    // Converts pixels to shares of the screen. This has to follow the turn: x and y are divided by
    // different lengths, and turning after that would skew the image. The zero also flattens z.
    D3DXMatrixScaling(&step, 1.0f / w, 1.0f / h, 0.0f);
    D3DXMatrixMultiply(&m_DrawTransform, &m_DrawTransform, &step);
    D3DXMatrixTranslation(&step, (l + 0.5f) / w, (t + 0.5f) / h, 0.0f);
    D3DXMatrixMultiply(&m_DrawTransform, &m_DrawTransform, &step);
}

void C2UIImage::Update(float frameTime, const C2MouseParams* mouse)
{
    // A still image needs frame time for its tooltip alone. The animated image calls this first,
    // so its tooltip runs under the same conditions.
    if (m_pTooltip != nullptr && IsEffectivelyVisible() && IsEffectivelyEnabled())
        m_pTooltip->Update(frameTime, mouse);
}

void C2UIImage::SetRect(const C2Rect& rect, bool flag)
{
    C2UIElement::SetRect(rect, flag);
    // The fractions stay stored but wait for a position or fraction property.
    m_VisibleRect = m_ScreenRect;
}

void C2UIImage::OnLayout(const C2Rect& /*rect*/)
{
    // The rectangle passed is not needed, because the fractions work on m_ScreenRect, which must
    // be up to date by now.
    ApplyFractions();
}

void C2UIImage::ApplyFractions()
{
    const C2Rect& s = m_ScreenRect;
    // The left and top sides are counted back from the opposite edge, the other two forward. With
    // a screen rectangle of 100..200, a left fraction of 0.25 gives 200 - 25 = 175, and a right
    // fraction of 0.25 gives 100 + 25 = 125.
    m_VisibleRect.left = s.right - KeptLength(s.right - s.left, m_fLeftFraction);
    m_VisibleRect.right = s.left + KeptLength(s.right - s.left, m_fRightFraction);
    m_VisibleRect.top = s.bottom - KeptLength(s.bottom - s.top, m_fTopFraction);
    m_VisibleRect.bottom = s.top + KeptLength(s.bottom - s.top, m_fBottomFraction);
    // Both crops together can cross, as with left 175 and right 125; left is then pulled down to
    // 125, which leaves an empty rectangle and not an inverted one.
    m_VisibleRect.left = std::min(m_VisibleRect.left, m_VisibleRect.right);
    m_VisibleRect.top = std::min(m_VisibleRect.top, m_VisibleRect.bottom);
}

bool C2UIImage::SetPropertyEx(uint32_t id, float value, const char16_t* /*text*/, uint64_t /*intValue*/)
{
    // Angles are not clamped: window code keeps a spinning image below 2 pi.
    if (id == UIProp::Rotation || id == UIProp::AddRotation)
    {
        m_fRotation = id == UIProp::Rotation ? value : m_fRotation + value;
        UpdateLayout();
        ApplyFractions();
        return true;
    }
    // Limits the share to 0..1. A NaN fails both comparisons and becomes 0.
    const float share = value >= 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f);
    switch (id)
    {
    // Nothing is stored for these two, but the call below puts the kept fractions back into force
    // after SetRect has shown the whole image.
    case UIProp::Position:
    case UIProp::Rect:
        break;
    case UIProp::FractionLeft: // the share kept from the left edge: moves the right side
        m_fRightFraction = share;
        break;
    case UIProp::FractionRight:
        m_fLeftFraction = share;
        break;
    case UIProp::FractionTop: // the share kept from the top edge: moves the bottom side
        m_fBottomFraction = share;
        break;
    case UIProp::FractionBottom:
        m_fTopFraction = share;
        break;
    case UIProp::FractionReset:
        m_fRightFraction = m_fLeftFraction = m_fBottomFraction = m_fTopFraction = 1.0f;
        break;
    default:
        // An id not handled here changes nothing, and false tells the caller so.
        return false;
    }
    ApplyFractions();
    return true;
}

// Returns false when nothing is cut off, in which case the caller needs no clip.
bool C2UIImage::GetRenderClipRect(C2Rect& clip)
{
    // The override goes out as it is: not scaled, not cropped and not limited to the screen.
    if (m_bClipOverride)
    {
        clip = m_ClipOverride;
        return true;
    }
    clip = m_ScreenRect;
    const bool cropped = !(m_VisibleRect == m_ScreenRect);
    if (cropped)
        clip = Overlap(clip, m_VisibleRect);
    if (IsClipped())
        clip = cropped ? Overlap(clip, GetEffectiveClipRect()) : GetEffectiveClipRect();
    // Compared before scaling, since both rectangles are still in unscaled pixels here.
    if (clip == m_ScreenRect)
        return false;
    // Scales the clip about its own left edge as the transform scales the quad, and the two halves
    // add one pixel: 100..125 gives a right side of 126 at scale 1 and 151 at scale 2.
    clip.right = uiround::Trunc(static_cast<float>(clip.right - clip.left) * m_fScaleX +
                                static_cast<float>(clip.left) + 0.5f + 0.5f);
    clip.bottom = uiround::Trunc(static_cast<float>(clip.bottom - clip.top) * m_fScaleY +
                                 static_cast<float>(clip.top) + 0.5f + 0.5f);
    // std::clamp needs an upper bound that is not below the lower one, so a negative screen size
    // counts as 0.
    const int32_t width = std::max(UIScreenWidth(), 0);
    const int32_t height = std::max(UIScreenHeight(), 0);
    clip.left = std::clamp(clip.left, 0, width);
    clip.right = std::clamp(clip.right, 0, width);
    clip.top = std::clamp(clip.top, 0, height);
    clip.bottom = std::clamp(clip.bottom, 0, height);
    // Turns an inverted overlap into an empty clip: left 50 and right 20 become 50 and 50. Both
    // sides are already within the screen, so the result is too.
    clip.right = std::max(clip.right, clip.left);
    clip.bottom = std::max(clip.bottom, clip.top);
    return true;
}

bool C2UIImage::DrawContent()
{
    C2UI* manager = FindManager();
    // Without a manager or frame data nothing is queued, yet the tooltip is still updated and the
    // draw counts as done.
    if (manager != nullptr && manager->GetFrameData() != nullptr)
    {
        auto* item = new S2GUIRenderData();
        item->nKind = S2GUIRenderData::kKindQuad;
        item->mTransform = m_DrawTransform;
        item->fTextureOffset = m_fRenderMode;
        ApplyRenderClip(item);
        item->nColor = GetDrawColour(0xFFFFFFu);
        item->nSecondColor = m_nAdditiveColour;
        item->nTextureId = static_cast<uint32_t>(m_nTextureId);
        item->fFactor = m_fRenderFactor;
        // Bit 0x01 stays clear here; the alpha image sets it for its plain mode.
        item->nFlags = static_cast<uint8_t>((m_bDrawnAsDragCopy ? 0x02 : 0) | (m_bRenderFlag ? 0x04 : 0) |
                                            (m_bMinimapFlag ? 0x08 : 0));
        item->nValue = m_nCharacterColour;
        QueueItem(item);
    }
    UpdateTooltip(false);
    return true;
}

// ---------------------------------------------------------------------------

C2UIAnimatedImage::C2UIAnimatedImage()
{
    m_nKind = UIKIND_ANIMATED_IMAGE;
}

// Inserts the frame number before the extension, with at least three digits: "ui/fire.tga" with
// frame 7 becomes "ui/fire007.tga", and "ui/fire" becomes "ui/fire007".
C2String C2UIAnimatedImage::FrameName(const C2String& path, int32_t frame)
{
    const char16_t* text = path.GetBuffer();
    const int32_t length = path.GetLength();
    int32_t dot = -1;
    for (int32_t i = length - 1; i >= 0; --i)
    {
        // A separator ends the search, so a dot in a folder name is not taken for an extension:
        // "a.b/fire" gets its digits at the end.
        if (text[i] == u'\\' || text[i] == u'/')
            break;
        if (text[i] == u'.')
        {
            dot = i;
            break;
        }
    }
    const int32_t split = dot >= 0 ? dot : length;
    // Built in one buffer: a row of animations asks for many frame names at once.
    std::u16string name(text != nullptr ? text : u"", static_cast<size_t>(split));
    if (frame >= 0 && frame < 1000)
    {
        // Splits the number into its digits without a format call: 123 gives 123 / 100 = 1, 12 %
        // 10 = 2 and 123 % 10 = 3.
        name += static_cast<char16_t>(u'0' + frame / 100);
        name += static_cast<char16_t>(u'0' + frame / 10 % 10);
        name += static_cast<char16_t>(u'0' + frame % 10);
    }
    else
    {
        // Takes the numbers outside 0..999: 1000 keeps all four digits and -1 becomes "-01". The
        // longest int32_t has 11 characters, so 16 is enough.
        char digits[16];
        std::snprintf(digits, sizeof digits, "%03d", frame);
        for (const char* c = digits; *c != '\0'; ++c)
            name += static_cast<char16_t>(*c);
    }
    if (text != nullptr)
        name.append(text + split, static_cast<size_t>(length - split));
    return C2String(name.c_str());
}

namespace
{
// The name stays beside its hash because requesting a texture or a mask needs the path as well as
// the id.
struct SAnimationFrame
{
    C2String name;
    uint32_t id;
};

// The two stamps record under which registry and which texture generation a fact was learned. A
// new registry or generation simply no longer matches, so nobody has to reset them.
struct SAnimationSequence
{
    std::vector<SAnimationFrame> frames;
    A2Array<uint32_t> ids; // the frames' ids in order
    // The serial of a sense map registry that has no mask for any frame; 0 for none known.
    uint64_t missingIn = 0;
    // The main core's texture generation under which every frame was requested; 0 for none.
    uint64_t requestedIn = 0;
};

// A window of rows makes many animations of the same few sequences on every
// rebuild: each sequence's frame names and their hashes are made once.
// Game thread only, like the whole toolkit.
SAnimationSequence& AnimationFrames(const char16_t* path, int32_t count)
{
    // Bounds on what is kept: sequences come from data.
    constexpr size_t kMaxKeptSequences = 256;
    constexpr int32_t kMaxKeptFrames = 1000;
    static std::unordered_map<std::u16string, SAnimationSequence> s_sequences;
    static SAnimationSequence s_unkept;
    // One key buffer for every look-up: a hit allocates nothing.
    static std::u16string s_key;
    s_key.assign(path != nullptr ? path : u"");
    // The count joins the key after a unit no path holds.
    s_key += u'\0';
    // The count is split into two 16-bit units so that no part of it is lost: 70000 gives 4464 and
    // then 1. The same path with 8 and with 12 frames makes two entries.
    s_key += static_cast<char16_t>(count & 0xFFFF);
    s_key += static_cast<char16_t>((count >> 16) & 0xFFFF);
    if (const auto it = s_sequences.find(s_key); it != s_sequences.end())
        return it->second;
    const C2String base(path != nullptr ? path : u"");
    SAnimationSequence sequence;
    sequence.frames.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
    {
        C2String name = C2UIAnimatedImage::FrameName(base, i);
        const uint32_t id = HashName(name.GetBuffer());
        sequence.frames.push_back({std::move(name), id});
        sequence.ids.Add(id);
    }
    if (count > kMaxKeptFrames)
    {
        // A sequence that is too long goes into the one shared slot, so the reference returned
        // holds until the next such sequence replaces it.
        s_unkept = std::move(sequence);
        return s_unkept;
    }
    // When full, all entries go at once, which ends every reference handed out from the map. A
    // caller must be done with its sequence before the next look-up.
    if (s_sequences.size() >= kMaxKeptSequences)
        s_sequences.clear();
    return s_sequences.emplace(s_key, std::move(sequence)).first->second;
}
} // namespace

void C2UIAnimatedImage::SetAnimatedImage(const char16_t* path, int32_t frames, bool makeCompanion)
{
    // A frame's companion would be replaced by the next frame's: only the
    // one made from the path as passed stays.
    DeleteCompanion();
    m_nFrameCounter = 0;
    m_fElapsed = 0.0f;
    m_FrameIds.Clear();
    // A negative count becomes 0 and leads to an empty frame list, for which Update keeps whatever
    // texture is set.
    m_nFrameCount = std::max(frames, 0);
    SAnimationSequence& sequence = AnimationFrames(path, m_nFrameCount);
    C2UI* manager = FindManager();
    const C2SenseMapRegistry* registry = manager != nullptr ? manager->GetSenseMapRegistry() : nullptr;
    // A registry never retries a missing mask: once it had none for any frame,
    // asking again frame by frame would only find the same.
    const bool noMasks = registry == nullptr || sequence.missingIn == registry->GetSerial();
    // Turns false at the first frame whose mask is not known to be missing, so one such frame
    // keeps the sequence from being marked.
    bool allMissing = true;
    // The main core keeps what was requested until it forgets all of it: a
    // sequence requested under the current generation is requested already.
    CMainCore* core = CMainCore::HasInstance() ? CMainCore::GetInstance() : nullptr;
    // Read before any frame is requested, so that the check after the loop can tell whether it
    // changed meanwhile.
    const uint64_t generation = core != nullptr ? core->GetGUITextureGeneration() : 0;
    const bool requested = core != nullptr && sequence.requestedIn == generation;
    if (noMasks && requested)
    {
        // Nothing left to ask of anyone: the frames as they stand.
        if (!sequence.frames.empty())
        {
            // Leaves the value and the mask as the loop below would for frames without masks.
            m_nValue = -1;
            SetSenseMap(nullptr);
        }
        m_FrameIds = sequence.ids;
    }
    else
    {
        m_FrameIds.ReserveRoomFor(static_cast<int32_t>(sequence.frames.size()));
        for (const SAnimationFrame& frame : sequence.frames)
        {
            m_nValue = -1;
            m_nTextureId = static_cast<int32_t>(frame.id);
            if (noMasks)
                SetSenseMap(nullptr);
            else
            {
                RequestSenseMap(frame.name.GetBuffer(), frame.id);
                // Asked after the request, so that the registry has had its chance to look for
                // this frame's mask.
                allMissing = allMissing && registry->IsKnownMissing(frame.id);
            }
            if (!requested)
                CMainCore::LoadGUITexture(frame.id, frame.name);
            m_FrameIds.Add(frame.id);
        }
    }
    if (!noMasks && allMissing)
        sequence.missingIn = registry->GetSerial();
    // Noted only if the generation is still the same: had it changed during the loop, the core
    // could have forgotten frames requested earlier in it.
    if (core != nullptr && !requested && core->GetGUITextureGeneration() == generation)
        sequence.requestedIn = generation;
    if (m_FrameIds.GetCount() > 0)
    {
        // The loop leaves the last frame's id in place, so the image goes back to the first.
        m_nTextureId = static_cast<int32_t>(m_FrameIds[0]);
        if (makeCompanion)
        {
            const C2String base(path != nullptr ? path : u"");
            CreateCompanionFromFile(base.GetBuffer(), &m_LayoutRect);
        }
    }
    m_nShownFrame = 0;
}

void C2UIAnimatedImage::SetRect(const C2Rect& rect, bool flag)
{
    C2UIImage::SetRect(rect, flag);
    // Gives an image without a speed 100 ms per frame, which is ten frames a second; a duration
    // set earlier stays.
    if (m_fFrameDuration == 0.0f)
        m_fFrameDuration = 100.0f;
}

// Update with no time picks the frame for the reset counter at once, but returns early while the
// element is hidden or disabled. The finished flag is left as it is.
void C2UIAnimatedImage::Restart()
{
    m_nFrameCounter = 0;
    m_fElapsed = 0.0f;
    Update(0.0f, nullptr);
}

bool C2UIAnimatedImage::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::Visible:
        if (intValue != 0 && (m_nPlayMode == kPlayOnce || m_nPlayMode == kPlayOnceHide ||
                              m_nPlayMode == kPingPongOnce || m_nPlayMode == kPingPongOnceHide))
        {
            // Showing the element replays the play-once modes. The flag has to go first, or the
            // replay would wait out the restart delay. C2UIImage has no case for Visible, so the
            // call still returns false and the showing itself is left to the caller.
            m_bFinished = false;
            Restart();
        }
        return C2UIImage::SetPropertyEx(id, value, text, intValue);
    case UIProp::ShowItem: // restart
        Restart();
        return true;
    case UIProp::PlayMode:
        m_nPlayMode = uiround::Trunc(value);
        Restart();
        return true;
    case UIProp::FramesPerSecond:
        // Converts to milliseconds per frame: 25 gives 40. Zero or less gives ten million, about
        // 2.8 hours, so the picture practically stands still.
        m_fFrameDuration = value > 0.0f ? 1000.0f / value : 10000000.0f;
        Restart();
        return true;
    case UIProp::StartDelay:
        // Elapsed time starts below zero: a delay of 500 sets -500, and no frame advances until
        // that much time has passed. Restart sets it back to 0, so set the delay after the play
        // mode and the speed.
        m_fElapsed = -value;
        return true;
    case UIProp::RestartDelay:
        m_fRestartDelay = value;
        return true;
    default:
        return C2UIImage::SetPropertyEx(id, value, text, intValue);
    }
}

void C2UIAnimatedImage::Update(float frameTime, const C2MouseParams* mouse)
{
    C2UIImage::Update(frameTime, mouse);
    if (!IsEffectivelyVisible() || !IsEffectivelyEnabled())
        return;
    m_fElapsed += frameTime;
    // A finished run waits here, and what exceeds the delay counts towards the new run: 520
    // against 500 leaves 20. The hide modes do not get this far while hidden, because Update has
    // returned above.
    if (m_bFinished && m_fElapsed >= m_fRestartDelay)
    {
        m_bFinished = false;
        m_nFrameCounter = 0;
        m_fElapsed -= m_fRestartDelay;
    }
    // A duration of 0 or less (or no finite one) advances nothing.
    int32_t k = 0;
    if (m_fElapsed >= 0.0f && m_fFrameDuration > 0.0f)
        k = uiround::Trunc(m_fElapsed / m_fFrameDuration);
    if (!m_bFinished && k > 0)
    {
        // The sum is made in 64 bits and capped, so a tiny duration or a long pause cannot
        // overflow the counter.
        m_nFrameCounter = static_cast<int32_t>(std::min<int64_t>(int64_t{m_nFrameCounter} + k, INT32_MAX / 2));
        // The part of a frame left over is kept so that the speed does not drift: 250 ms at 100 ms
        // per frame advances two frames and leaves 50.
        m_fElapsed -= static_cast<float>(k) * m_fFrameDuration;
    }
    const int32_t n = m_FrameIds.GetCount();
    // No frames: the texture that was set stays.
    if (n == 0)
        return;
    // A reference, so the wrapping and pinning below are written back to the counter.
    int32_t& c = m_nFrameCounter;
    // The length of one trip there and back without showing either end twice: 4 frames give 6
    // steps, 0 1 2 3 2 1, and counter 4 shows 6 - 4 = 2. A single frame gives 0.
    const int32_t bounce = 2 * n - 2;
    int32_t f = 0;
    switch (m_nPlayMode)
    {
    case kPlayOnce:
    case kPlayOnceHide:
        if (c >= n)
        {
            // Holds the last frame. The finished flag makes the hiding happen once per run and not
            // on every Update.
            c = n - 1;
            if (!m_bFinished)
            {
                m_bFinished = true;
                if (m_nPlayMode == kPlayOnceHide)
                    SetVisible(false);
            }
        }
        f = c;
        break;
    case kPingPong:
        // With one frame the trip has length 0, and the check avoids a division by zero.
        if (c >= bounce)
            c = bounce > 0 ? c % bounce : 0;
        f = c < n ? c : bounce - c;
        break;
    case kPingPongOnce:
    case kPingPongOnceHide:
        if (c >= bounce)
        {
            // This run ends back on the first frame; the counter is pinned at the end of the trip
            // so that it stays finished.
            c = bounce;
            f = 0;
            if (!m_bFinished)
            {
                m_bFinished = true;
                if (m_nPlayMode == kPingPongOnceHide)
                    SetVisible(false);
            }
        }
        else
        {
            f = c < n ? c : bounce - c;
        }
        break;
    case kLoop:
        // Keeps the overshoot: counter 10 with 4 frames goes on at frame 2.
        if (c >= n)
            c %= n;
        f = c;
        break;
    default:
        // An unknown play mode stands still on the first frame.
        f = 0;
        break;
    }
    f = std::clamp(f, 0, n - 1);
    m_nShownFrame = f;
    // DrawContent reads this id, so the frame picked here is the one drawn next.
    m_nTextureId = static_cast<int32_t>(m_FrameIds[f]);
}

// ---------------------------------------------------------------------------

UI_AlphaAnimatedImage::UI_AlphaAnimatedImage()
{
    m_nKind = UIKIND_ALPHA_ANIMATED_IMAGE;
}

void UI_AlphaAnimatedImage::SetMaskTexture(const char16_t* path)
{
    // Null becomes an empty path here, so the hash and the request work from the same string.
    const C2String name(path != nullptr ? path : u"");
    m_nMaskTextureId = static_cast<int32_t>(HashName(name.GetBuffer()));
    CMainCore::LoadGUITexture(static_cast<uint32_t>(m_nMaskTextureId), name);
}

bool UI_AlphaAnimatedImage::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    // The mask range is not clamped: window code sets shares of a cooldown.
    if (id == UIProp::MaskRangeStart)
    {
        m_fMaskStart = value;
        return true;
    }
    if (id == UIProp::MaskRangeEnd)
    {
        m_fMaskEnd = value;
        return true;
    }
    return C2UIImage::SetPropertyEx(id, value, text, intValue);
}

// Fills in what the alpha and bulb images have in common. Clip, second texture, flags and values
// are for the caller to add before queueing.
S2GUIRenderData* C2UIImage::NewAlphaImageItem(int32_t kind) const
{
    auto* item = new S2GUIRenderData();
    item->nKind = kind;
    item->mTransform = m_DrawTransform;
    item->fTextureOffset = m_fRenderMode;
    // Packs the alpha into the top byte above the colour: 0.5 gives 127.5, cut to 127 or 0x7F, so
    // colour 0x123456 becomes 0x7F123456.
    item->nColor = (m_nColour & 0xFFFFFFu) | (static_cast<uint32_t>(uiround::Trunc(m_fAlpha * 255.0f) & 0xFF) << 24);
    item->nTextureId = static_cast<uint32_t>(m_nTextureId);
    return item;
}

bool UI_AlphaAnimatedImage::DrawContent()
{
    C2UI* manager = FindManager();
    if (manager != nullptr && manager->GetFrameData() != nullptr)
    {
        S2GUIRenderData* item = NewAlphaImageItem(S2GUIRenderData::kKindQuad);
        ApplyRenderClip(item);
        // Plain mode is told twice, by the missing mask and by flag 0x01, so the two have to
        // change together.
        item->nMaskTextureId = m_bPlainMode ? S2GUIRenderData::kNoTexture : static_cast<uint32_t>(m_nMaskTextureId);
        item->nFlags = static_cast<uint8_t>((m_bPlainMode ? 0x01 : 0) | (m_bDrawnAsDragCopy ? 0x02 : 0) |
                                            (m_bRenderFlag ? 0x04 : 0) | (m_bMinimapFlag ? 0x08 : 0));
        // The mask range travels as a pair, its start through SetValue and its end in
        // pTextScale[1]; whoever reads the item must take both.
        item->SetValue(m_fMaskStart);
        item->pTextScale[1] = m_fMaskEnd;
        QueueItem(item);
    }
    UpdateTooltip(false);
    return true;
}

// ---------------------------------------------------------------------------

UI_AlphaAnimatedImage_MagicBulb::UI_AlphaAnimatedImage_MagicBulb()
{
    m_nKind = UIKIND_MAGIC_BULB;
}

// Sets the second texture, which DrawContent passes in the mask's place; the main picture still
// comes from the image setters.
void UI_AlphaAnimatedImage_MagicBulb::SetTexture(const char16_t* path)
{
    const C2String name(path != nullptr ? path : u"");
    m_nSecondTextureId = static_cast<int32_t>(HashName(name.GetBuffer()));
    CMainCore::LoadGUITexture(static_cast<uint32_t>(m_nSecondTextureId), name);
}

bool UI_AlphaAnimatedImage_MagicBulb::SetPropertyEx(uint32_t id, float value, const char16_t* text,
                                                    uint64_t intValue)
{
    // Caught before C2UIImage sees it, so for a bulb this property does not crop the visible
    // rectangle.
    if (id == UIProp::FractionBottom) // the fill ratio here, unclamped
    {
        m_fFillRatio = value;
        return true;
    }
    return C2UIImage::SetPropertyEx(id, value, text, intValue);
}

// Lets two half bulbs share one rectangle. Integer halving leaves the middle column of an odd
// width to neither: 0..65 splits into 0..32 and 33..65. If both flags are set, the left half wins.
C2Rect UI_AlphaAnimatedImage_MagicBulb::GetHitRect() const
{
    C2Rect rect = m_ScreenRect;
    if (bLeftHalf)
        rect.right = rect.left + (rect.right - rect.left) / 2;
    else if (bRightHalf)
        rect.left = rect.right - (rect.right - rect.left) / 2;
    return rect;
}

bool UI_AlphaAnimatedImage_MagicBulb::DrawContent()
{
    C2UI* manager = FindManager();
    if (manager != nullptr && manager->GetFrameData() != nullptr)
    {
        S2GUIRenderData* item = NewAlphaImageItem(S2GUIRenderData::kKindMagicBulb);
        item->nFlags = static_cast<uint8_t>((item->nFlags & ~0x01) | (bSinglePass ? 0x01 : 0));
        item->nMaskTextureId = static_cast<uint32_t>(m_nSecondTextureId);
        item->SetValue(m_fFillRatio);
        // The same split as in GetHitRect; keep the two in step, or the bulb would react beside
        // the part that is drawn.
        C2Rect clip = m_ScreenRect;
        if (bLeftHalf)
            clip.right = clip.left + (clip.right - clip.left) / 2;
        else if (bRightHalf)
            clip.left = clip.right - (clip.right - clip.left) / 2;
        // The clip is made from the screen rectangle alone, so the crop fractions play no part in
        // a bulb.
        item->SetClipRect(clip);
        QueueItem(item);
    }
    UpdateTooltip(false);
    return true;
}
