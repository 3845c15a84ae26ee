// The soldier AI's combat voice lines.
#include "ai/CSoldierAIBase.h"

#include "ai/SoldierAIBaseShared.h"
#include "foundation/C2Archive.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/units/CSoldierProperties.h"
#include "quests/CSentenceManager.h"

using namespace soldier_ai;

namespace
{
constexpr int32_t kVoiceLineAllUserStates = -1;
} // namespace

// With the name wolf_howl and language ENG, the group is howl, the key General\howl\wolf_howl, the
// text key SimplifiedConversation.General.howl.wolf_howl, and the file ends in
// Conversations\General\howl\wolf_howl.wav. A name without an underscore is its own group.
void CSoldierAIBase::BuildVoiceLine(const C2String& name, const C2String& language, C2String& key, C2String& textKey,
                                    C2String& voiceFile)
{
    const int32_t underscore = name.Find(u'_');
    const C2String group = underscore >= 0 ? name.Mid(underscore + 1) : name;
    key.Format(u"General\\%s\\%s", group, name);
    voiceFile.Format(u"Sounds\\Languages\\%s\\Conversations\\%s.wav", language, key);
    textKey = key;
    textKey.ReplaceChar(u'\\', u'.');
    textKey = C2String(u"SimplifiedConversation.") + textKey;
    // A banter name from a unit file that would lead out of the game's folders plays no voice.
    if (!IsSafeGamePath(voiceFile))
        voiceFile = C2String();
}

void CSoldierAIBase::UpdateCombatVoiceLine(float elapsed)
{
    const CSoldierProperties* props = soldier != nullptr ? soldier->GetSoldierProperties() : nullptr;
    // A unit without banters leaves here, before its timer or sentence id is touched.
    if (props == nullptr || props->banters.GetCount() == 0)
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CSentenceManager* sentences = battle != nullptr ? battle->GetSentences() : nullptr;
    // While the last sentence is still found, the timer stands still; the pause between lines
    // therefore counts from the end of a line.
    if (sentenceId != 0 && sentences != nullptr && sentences->FindSentence(sentenceId) != nullptr)
        return;
    sentenceId = 0;
    banterTimer -= elapsed;
    // When only the squad holds the line back, the timer stays at or below zero and the unit tries
    // again on the next call.
    if (banterTimer > 0.0f || !IsSquadBanterReady())
        return;
    const C2String& name = props->banters[RandInt(0, props->banters.GetCount())];
    C2String language(u"ENG");
    if (CMainCore::HasInstance() && CMainCore::GetInstance(true)->HasVoiceLanguage())
        language = CMainCore::GetInstance(true)->GetLanguage();
    C2String key;
    C2String textKey;
    C2String voiceFile;
    BuildVoiceLine(name, language, key, textKey, voiceFile);
    // Without a sentence manager the id stays 0, but the line is still sent to the users below.
    if (sentences != nullptr)
        sentenceId = sentences->StartSentence(SIDHolder(soldier), textKey, voiceFile, -1.0f);
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        C2Archive archive;
        // The receiver has to read the fields in this order: id, kind, text key, voice file.
        archive.WriteInt32(static_cast<int32_t>(soldier->id));
        archive.WriteInt32(static_cast<int32_t>(soldier->kind));
        archive.WriteString(textKey);
        archive.WriteString(voiceFile);
        realm->SendArchiveToAllUsers(EGCM_START_SENTENCE, archive, true, 0, false, kVoiceLineAllUserStates, 0);
    }
    // With 10 seconds between banters and a draw of 1.0, the unit waits 10 seconds and its squad
    // timer is set to 8.
    banterTimer = RandFloat(0.8f, 1.2f) * props->TimeBetweenBanters;
    SetSquadBanterTimer(0.8f * banterTimer);
}
