/*
 * Runs spoken lines from start to end, with their text, voice, animation and speech bubble.
 * StartSentence puts a heap record into m_Running under a fresh id; Update then counts its time
 * down or polls its voice, and ends and deletes it when done. Bubbles sit in a second map under
 * the same ids, and Update creates, places and removes them, so it has to run before DrawBubbles
 * can show a new line. Code that erases a record from m_Running must also delete it, since the map
 * holds plain pointers.
 */
#include "quests/CSentenceManager.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "cameras/CCameraManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/D3D9Types.h"
#include "platform/D3DXMath.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "ui/C2UI.h"
#include "ui/C2UIHandler.h"
#include "ui/C2UIText.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CAnimActor.h"

#include <algorithm>

namespace
{
// The bubble stays this far (layout units) from the top and bottom edges while clamped.
constexpr float kSentenceClampMargin = 100.0f;
// The layout point whose screen form bounds a clamped bubble.
constexpr float kSentenceClampWidth = 1920.0f;
constexpr float kSentenceClampHeight = 1080.0f;
// Used for both conversions between layout and screen and for placing the box; all three must use
// the same anchor or the bubble drifts off its speaker.
constexpr uint32_t kSentenceAnchor = 17;

CAudioManager* SentenceAudio()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetAudioManager() : nullptr;
}

// The UI belongs to the battle, so without a battle Update creates no bubbles.
C2UI* SentenceUI()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetUI() : nullptr;
}

// Lifts the actor's position by a multiple of its own height: with a size.z of 2, 1.75 heights add
// 3.5 to z.
D3DXVECTOR3 RaisedPosition(CActor& actor, float heights)
{
    D3DXVECTOR3 position = actor.GetPosition();
    position.z += heights * actor.GetSize().z;
    return position;
}
} // namespace

CSentenceManager::~CSentenceManager()
{
    ClearAll();
}

// Strips the base directory, checks what is left, then puts the base back in front. With the base
// "D:\Game\", an accepted "Sounds/a.wav" becomes "D:\Game\Sounds\a.wav".
C2String CSentenceManager::MakeVoicePath(const C2String& voiceFile)
{
    if (voiceFile.GetLength() == 0)
        return C2String();
    const C2String& base = GetBaseDirectory();
    C2String relative = voiceFile;
    // Without this step a path that already went through here would get the base twice.
    if (base.GetLength() > 0 && voiceFile.StartsWith(base, true))
        relative = voiceFile.Mid(base.GetLength());
    // The original took a path without ':' as relative and any other as it
    // stood; a name from a unit file or a peer must not lead out of the game.
    if (!IsSafeGamePath(relative))
        return C2String();
    relative.ReplaceChar(u'/', u'\\');
    // One pass can leave new pairs behind: four backslashes become two, then one.
    while (relative.Replace(u"\\\\", u"\\") > 0)
    {
    }
    return base + relative;
}

// Ends whatever the speaker is saying, builds the record, starts its voice and returns its id.
// Lines without a speaker share the empty holder, so they replace one another as well.
uint32_t CSentenceManager::StartSentence(const SIDHolder& speaker, const C2String& textKey, const C2String& voiceFile,
                                         float durationMs)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (speaker.kind == EID_SOLDIER && entities != nullptr)
    {
        // A companion away on an errand comes back to speak.
        CSoldier* soldier = entities->GetSoldier(speaker.id);
        CUnitProperties* properties = soldier != nullptr ? soldier->GetUnitProperties() : nullptr;
        auto* companion = dynamic_cast<CCompanion*>(soldier);
        if (properties != nullptr && properties->iscompanion && companion != nullptr && companion->IsOnErrand())
            companion->RecallFromErrand(true, false);
    }
    for (auto it = m_Running.begin(); it != m_Running.end(); ++it)
    {
        if (it->second->speaker == speaker)
        {
            SSentence* earlier = it->second;
            EndSentence(*earlier);
            m_Running.Erase(it);
            delete earlier;
            // The iterator is no longer valid after the erase, and a speaker has at most one
            // record, so the search stops here.
            break;
        }
    }

    auto* sentence = new SSentence();
    sentence->id = m_NextId++;
    sentence->speaker = speaker;
    sentence->text = C2String(GetText(textKey.GetBuffer() != nullptr ? textKey.GetBuffer() : u""));

    // Empty for no file and for a refused name alike; the sentence then runs without a voice.
    const C2String path = MakeVoicePath(voiceFile);
    CAudioManager* audio = SentenceAudio();
    if (audio != nullptr && path.GetLength() > 0)
    {
        // A speaker found in the world gets a positioned voice, raised to 1.75 of its height.
        // Otherwise the line plays as plain speech through a different loader.
        if (CActor* actor = CActor::FindActor(speaker))
        {
            const uint32_t hash = audio->LoadDialogueSound(path);
            if (hash != 0)
                sentence->sound = audio->PlayDialogueSound3D(
                    hash, false, RaisedPosition(*actor, 1.75f),
                    C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_BANTER_ATTEN),
                    C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_BANTER_RANGE));
        }
        else
        {
            const uint16_t sound = audio->LoadSpeechSound(path);
            if (sound != 0)
                sentence->sound = audio->PlaySpeech(sound);
        }
    }
    // No voice was started, so the text sets the time: 5 characters give 500 ms. An empty text
    // gives 0, which means it stays until StopSentence. With a voice, remaining keeps its default
    // of -1.
    if (sentence->sound == 0)
        sentence->remaining = kMsPerCharacter * static_cast<float>(sentence->text.GetLength());
    // An explicit duration wins over the voice too: when it runs out first, EndSentence fades the
    // voice.
    if (durationMs != -1.0f)
        sentence->remaining = durationMs;

    // Copied out because a handler of the event below may stop the sentence, which deletes the
    // record.
    const uint32_t id = sentence->id;
    // Stored before the event is posted, so handlers can already find the sentence by its id.
    m_Running.Set(id, sentence);
    CEventHandler::PostEvent(E2EVENT_SENTENCE_STARTED, id);
    return id;
}

uint32_t CSentenceManager::StartSentenceBySpeakerName(uint32_t heroId, const C2String& speakerName,
                                                      const C2String& textKey, const C2String& voiceFile,
                                                      float durationMs)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CHero* hero = entities != nullptr ? entities->GetHero(heroId) : nullptr;
    if (hero == nullptr)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    }
    CUnitActor* unit = nullptr; // a named speaker may be a unit actor or a critter
    // The two fixed names are tested first, so a unit that carries one of them is never looked up
    // by name.
    if (speakerName.EqualsNoCase(u"ZK"))
        unit = hero;
    else if (speakerName.EqualsNoCase(u"Viraveze"))
        unit = hero != nullptr ? hero->GetCompanion() : nullptr;
    else
        unit = FindUnitByName(speakerName);
    SIDHolder speaker;
    if (unit != nullptr)
        speaker = SIDHolder(static_cast<const SIDHolder*>(unit));
    return StartSentence(speaker, textKey, voiceFile, durationMs);
}

void CSentenceManager::StopSentence(uint32_t id)
{
    SSentence* sentence = m_Running.FindValue(id);
    if (sentence == nullptr)
        return;
    m_Running.Erase(id);
    // The map held only the pointer, so the record is still valid after the erase. EndSentence
    // reads its voice and end animation, which is why the delete comes last.
    EndSentence(*sentence);
    delete sentence;
}

// The record still belongs to the manager: the pointer is good only until the sentence ends. Null
// for an id that does not run.
CSentenceManager::SSentence* CSentenceManager::FindSentence(uint32_t id)
{
    return m_Running.FindValue(id);
}

// Plays the talk animation now and stores the end animation for EndSentence; both use the same
// name. If the speaker is not an animated actor in the world, nothing is stored.
void CSentenceManager::SetSentenceAnimation(uint32_t id, int32_t talkKind, const C2String& animationName,
                                            int32_t endKind)
{
    SSentence* sentence = m_Running.FindValue(id);
    if (sentence == nullptr)
        return;
    auto* actor = dynamic_cast<CAnimActor*>(CActor::FindActor(sentence->speaker));
    if (actor == nullptr)
        return;
    sentence->talkAnimationKind = talkKind;
    sentence->talkAnimationName = animationName;
    sentence->endAnimationKind = endKind;
    sentence->endAnimationName = animationName;
    // The sentinel is tested on its own so that it is refused whatever the number of types; only a
    // value within range may be cast to the enum.
    if (talkKind != kNoAnimation && talkKind >= 0 && talkKind < kAnimationTypeCount)
    {
        const auto type = static_cast<E2AnimationType>(talkKind);
        actor->PlayAnimation(type, 0, actor->FindAnimation(type, animationName), false);
    }
}

void CSentenceManager::EndSentence(SSentence& sentence)
{
    if (sentence.sound != 0)
    {
        if (CAudioManager* audio = SentenceAudio())
            audio->StopSound(sentence.sound, true, kVoiceFadeMs);
        // Cleared so that a second call can't stop the same handle again.
        sentence.sound = 0;
    }
    const int32_t kind = sentence.endAnimationKind;
    if (kind == kNoAnimation || kind < 0 || kind >= kAnimationTypeCount)
        return;
    if (auto* actor = dynamic_cast<CAnimActor*>(CActor::FindActor(sentence.speaker)))
    {
        const auto type = static_cast<E2AnimationType>(kind);
        actor->PlayAnimation(type, 0, actor->FindAnimation(type, sentence.endAnimationName), false);
    }
}

// Goes through the sentences first and the bubbles second, so a bubble created in the first pass
// is filled and placed in the same frame.
void CSentenceManager::Update(float frameTimeMs)
{
    C2UI* ui = SentenceUI();
    bool clamp = false;
    if (ui != nullptr && ui->IsModalActive())
    {
        C2UIHandler* cutscene = ui->GetHandler(kCutsceneWindowId);
        clamp = cutscene != nullptr && cutscene->IsVisible();
    }
    CAudioManager* audio = SentenceAudio();

    for (auto it = m_Running.begin(); it != m_Running.end();)
    {
        SSentence* sentence = it->second;
        bool ended = false;
        if (sentence->remaining > 0.0f)
        {
            sentence->remaining -= frameTimeMs;
            // Ends in the same frame in which the time runs out: 10 ms left and a 16 ms frame give
            // -6. Left in the map, that negative value would be read as waiting for the voice.
            ended = sentence->remaining <= 0.0f;
        }
        else if (sentence->remaining < 0.0f && sentence->sound != 0)
        {
            // Without an audio manager nobody could report the end of the voice, so the sentence
            // ends at once.
            ended = audio == nullptr || !audio->IsSoundPlaying(sentence->sound);
        }
        // Remaining exactly 0 waits for StopSentence.
        if (ended)
        {
            EndSentence(*sentence);
            // Erase returns the next element, so the loop must not advance again.
            it = m_Running.Erase(it);
            delete sentence;
            continue;
        }
        // Looked up anew each frame instead of keeping a pointer, so a speaker that leaves the
        // world is simply not found.
        if (CActor* actor = CActor::FindActor(sentence->speaker))
        {
            if (sentence->sound != 0 && audio != nullptr)
                audio->SetSoundPosition(sentence->sound, actor->GetPosition());
            if (ui != nullptr && !m_Bubbles.Contains(sentence->id))
            {
                SSentenceText bubble;
                bubble.box = new C2UITextBox(0);
                bubble.box->SetManager(ui);
                bubble.box->SetFont(kBubbleFontSize, kBubbleFont, 0, 0);
                bubble.box->SetAlignment(kBubbleAlignment);
                // Hidden until UpdateBubble has given it a text and a place.
                bubble.box->SetVisible(false);
                m_Bubbles.Set(sentence->id, bubble);
            }
        }
        ++it;
    }

    for (auto it = m_Bubbles.begin(); it != m_Bubbles.end();)
    {
        SSentence* sentence = m_Running.FindValue(it->first);
        // The sentence ended in the loop above or was stopped since the last frame; its box goes
        // now.
        if (sentence == nullptr)
        {
            delete it->second.box;
            it = m_Bubbles.Erase(it);
            continue;
        }
        UpdateBubble(it->first, it->second, *sentence, clamp);
        ++it;
    }
}

void CSentenceManager::UpdateBubble(uint32_t, SSentenceText& bubble, const SSentence& sentence, bool clamp)
{
    C2UITextBox* box = bubble.box;
    const C2String shown(box->GetText());
    // Text layout is redone only when the text changed, while the position is worked out every
    // frame.
    if (shown != sentence.text)
    {
        // Starts again from the full width, so the size of an earlier text does not carry over.
        box->SetRect(C2Rect(0, 0, kBubbleWidth, 1080));
        box->SetText(sentence.text.GetBuffer() != nullptr ? sentence.text.GetBuffer() : u"");
        box->ResizeToText(0, -1);
        const C2Size size = box->GetLayoutRect().Size();
        // Centres the box over the point with its lower edge on it: a box of 200 by 60 gets the
        // offsets -100 and -60.
        bubble.xOffset = static_cast<float>(-(size.cx / 2));
        bubble.yOffset = static_cast<float>(-size.cy);
    }
    CActor* actor = CActor::FindActor(sentence.speaker);
    CMainCore* core = CMainCore::FindInstance();
    if (actor == nullptr || core == nullptr || !CCameraManager::HasInstance())
    {
        // Only hidden, not deleted, so the bubble can return if the speaker does.
        box->SetVisible(false);
        return;
    }
    const int32_t screenWidth = core->GetScreenWidth();
    const int32_t screenHeight = core->GetScreenHeight();
    const S2CameraParams& camera = CCameraManager::GetInstance()->GetCameraParams();
    platform::D3DVIEWPORT9 viewport;
    // A negative size would turn into a huge unsigned number, so it is cut to 0.
    viewport.Width = static_cast<uint32_t>(std::max(screenWidth, 0));
    viewport.Height = static_cast<uint32_t>(std::max(screenHeight, 0));
    const D3DXVECTOR3 above = RaisedPosition(*actor, 2.0f);
    D3DXVECTOR3 point;
    // The point is already in world space, so no world matrix is passed.
    D3DXVec3Project(&point, &above, &viewport, &camera.mProjection, &camera.mView, nullptr);

    const C2Size size = box->GetLayoutRect().Size();
    if (clamp)
    {
        float w = kSentenceClampWidth;
        float h = kSentenceClampHeight;
        C2UI::LayoutToScreen(w, h, kSentenceAnchor);
        // Keeps the whole box inside, not just the point. With w at 1920, a width of 200 and an
        // offset of -100, x may reach 1820, which puts the right edge at 1920.
        point.x = std::min(point.x, w - static_cast<float>(size.cx) - bubble.xOffset);
        point.x = std::max(point.x, -bubble.xOffset);
        point.y = std::min(point.y, h - static_cast<float>(size.cy) - kSentenceClampMargin - bubble.yOffset);
        // The lower bound comes last, so a box too tall to fit keeps its top visible. With a
        // height of 60 and an offset of -60, y is at least 160 and the box starts at 100.
        point.y = std::max(point.y, kSentenceClampMargin - bubble.yOffset);
    }
    // Tests the point after clamping, so in a cutscene a speaker beyond the screen's edge still
    // shows a bubble, provided its depth lies between 0 and 1.
    const bool onScreen = point.x > 0.0f && point.x < static_cast<float>(screenWidth) && point.y > 0.0f &&
                          point.y < static_cast<float>(screenHeight) && point.z > 0.0f && point.z < 1.0f;
    if (!onScreen)
    {
        box->SetVisible(false);
        return;
    }
    float x = point.x;
    float y = point.y;
    // The offsets are in layout units, so they are added only after this conversion.
    C2UI::ScreenToLayout(x, y, kSentenceAnchor);
    box->SetVisible(true);
    box->SetPosition(x + bubble.xOffset, y + bubble.yOffset, kSentenceAnchor);
}

void CSentenceManager::DrawBubbles()
{
    for (auto& entry : m_Bubbles)
    {
        if (entry.second.box != nullptr)
            entry.second.box->Draw();
    }
}

// Frees what both maps own. m_NextId is not reset, so an id kept from before does not match a new
// sentence.
void CSentenceManager::ClearAll()
{
    for (auto& entry : m_Running)
        delete entry.second;
    m_Running.Clear();
    for (auto& entry : m_Bubbles)
        delete entry.second.box;
    m_Bubbles.Clear();
}
