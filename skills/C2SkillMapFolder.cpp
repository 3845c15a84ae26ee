/*
 * Turns the key and value text of a skill into a C2Skill and back, links masteries to the skills
 * they upgrade, and adds new skills to the map. ReadObject builds a skill from a flat map of keys,
 * where nested parts sit under prefixes such as area. or action[0]., and WriteObject emits lines
 * under the same keys. OnLoaded works across the whole of objects, so it needs the skills to be in
 * there first. Skills are looked up by id, the hash of the name, and ReadObject lowers the name
 * before hashing it.
 */
#include "foundation/HashName.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "render/models/E2AnimationType.h"
#include "skills/C2SkillAction.h"
#include "skills/C2SkillMap.h"
#include "skills/CSkillArea.h"
#include "skills/SkillFileKeys.h"

using namespace skillfile;

namespace
{

// Mastery tiers index a list that grows to hold them; a modded tier far out
// of this range would grow it without end.
constexpr int32_t kMaxMasteryTier = 63;

// Fills one cast target from the keys below prefix, so the second entry's first word comes from
// casttarget[1].casttarget. The two keyword fields are overwritten with whatever their word
// converts to, while the other three are handed to the getters by reference. WriteObject spells
// the same five keys, so a renamed key must change in both places.
void ReadCastTarget(const AKeyMap& map, const C2String& prefix, CCastTarget& target)
{
    target.castTarget = StringToECastTarget(Word(map, {prefix, u"casttarget"}));
    target.targetSoldierSide = StringToETargetSide(Word(map, {prefix, u"targetsoldierside"}));
    GetBool(map, {prefix, u"casterzofs"}, target.casterZOfs);
    GetBool(map, {prefix, u"oriented"}, target.oriented);
    GetInt(map, {prefix, u"orientedcastdistance"}, target.orientedCastDistance);
}

} // namespace

// Returns a new C2Skill that the caller takes over; it is not put into objects here. The skill a
// mastery belongs to is only noted by its id, since that skill may not be loaded yet, and OnLoaded
// makes the link later.
C2Skill* C2SkillMap::ReadObject(const A2Map<C2String, C2String>& map, const C2String& name)
{
    auto* skill = new C2Skill();
    // The name is lowered before it is hashed, so the spelling in the file does not change the id.
    // The id is the hash of the stored name, here as in CreateSkill.
    skill->name = name.ToLower();
    skill->id = HashName(skill->name.GetBuffer());

    GetBool(map, u"positive", skill->positive);
    skill->activationType = StringToEActivationType(Word(map, u"activationtype"));
    CIndexedPrefix indexed;
    // The count decides how many entries are looked for: with a casttargetcount of 2,
    // casttarget[0]. and casttarget[1]. are read, and a casttarget[2]. in the file is ignored.
    const int32_t castTargetCount = GetCount(map, u"casttargetcount");
    for (int32_t i = 0; i < castTargetCount; ++i)
    {
        CCastTarget target;
        ReadCastTarget(map, indexed.Make(C2String(), u"casttarget[%d].", i), target);
        skill->castTargets.Add(target);
    }
    skill->area = ReadArea(map, u"area.");
    skill->areaTarget = StringToEAreaTarget(Word(map, u"areatarget"));
    GetText(map, u"masteryof", skill->masteryOf);
    // An empty masteryof marks a skill that upgrades no other. Its tier is then not read, and
    // OnLoaded passes over a masteryOfId of 0.
    if (skill->masteryOf.GetLength() > 0)
    {
        // Hashed in lower case to match the ids made above. masteryOf itself keeps the spelling of
        // the file, which WriteObject writes out again.
        skill->masteryOfId = HashName(skill->masteryOf.ToLower().GetBuffer());
        GetInt(map, u"masterytier", skill->masteryTier);
    }
    GetInt(map, u"learncost", skill->learnCost);
    GetInt(map, u"goldcost", skill->goldCost);
    GetInt(map, u"castrange", skill->castRange);
    GetInt(map, u"castrangemin", skill->castRangeMin);
    GetInt(map, u"casttime", skill->castTime);
    GetBool(map, u"useasattack", skill->useAsAttack);
    GetBool(map, u"instantcast", skill->instantCast);
    GetInt(map, u"castmanareq", skill->castManaReq);
    GetIntList(map, u"manacosts", skill->manaCosts);
    GetFloatList(map, u"cooldowns", skill->cooldowns);
    GetIntList(map, u"durations", skill->durations);
    GetInt(map, u"durationbonus", skill->durationBonus);
    GetInt(map, u"delay", skill->delay);
    GetBool(map, u"canstopatcasterdeath", skill->canStopAtCasterDeath);
    GetBool(map, u"canstopattargetdeath", skill->canStopAtTargetDeath);
    GetBool(map, u"pausecooldown", skill->pauseCooldown);
    skill->prepareAnimationType = AnimationTypeFromName(Word(map, u"prepareanimationtype"));
    skill->prepareAnimPlayMode = StringToEAnimPlayMode(Word(map, u"prepareanimplaymode"));
    GetFloat(map, u"preparetimesec", skill->prepareTimeSec);
    GetInt(map, u"animationtype", skill->animationType);
    GetInt(map, u"maintainanimationtype", skill->maintainAnimationType);
    skill->boneToLink = StringToE2BodyPart(Word(map, u"bonetolink"));
    GetBool(map, u"casterbonerotate", skill->casterBoneRotate);
    GetFloat(map, u"casterpostranslate.x", skill->casterPosTranslate.x);
    GetFloat(map, u"casterpostranslate.y", skill->casterPosTranslate.y);
    GetFloat(map, u"casterpostranslate.z", skill->casterPosTranslate.z);
    GetBool(map, u"homing", skill->homing);
    GetBool(map, u"orienttotarget", skill->orientToTarget);
    GetInt(map, u"travelingspeed", skill->travelingSpeed);
    GetInt(map, u"casttargetzofs", skill->castTargetZOfs);
    GetInt(map, u"maintaintravelingspeed", skill->maintainTravelingSpeed);
    GetInt(map, u"totemhpmulofspellpower", skill->totemHpMulOfSpellPower);
    GetText(map, u"totemmodel", skill->totemModel);
    GetInt(map, u"totemfadedurationmsec", skill->totemFadeDurationMsec);
    GetBool(map, u"totemcollidewithsoldiers", skill->totemCollideWithSoldiers);
    GetText(map, u"totemidleeffectfilename", skill->totemIdleEffectFileName);
    GetText(map, u"bombeffectfilename", skill->bombEffectFileName);
    GetFloat(map, u"leeching", skill->leeching);
    skill->category = StringToESkillCategory(Word(map, u"category"));
    skill->aiCategory = StringToEAICategory(Word(map, u"aicategory"));
    skill->countType = StringToESkillCountType(Word(map, u"counttype"));
    GetULong(map, u"flags", skill->flags);
    GetFloat(map, u"AItimetowaitbeforefirstcastsec", skill->aiTimeToWaitBeforeFirstCastSec);
    GetFloat(map, u"AItimetowaitaftercastaigroupsec", skill->aiTimeToWaitAfterCastAiGroupSec);
    GetInt(map, u"AIcountmax", skill->aiCountMax);
    GetInt(map, u"AIPriority", skill->aiPriority);
    GetBool(map, u"AIcanaicastonsametarget", skill->aiCanAiCastOnSameTarget);
    GetBool(map, u"AIcanaicastoncompanion", skill->aiCanAiCastOnCompanion);

    // The precast action is optional and may stay null. Its level values are read only beside an
    // action, because QueryActionValue turns down data without an action before it looks at the
    // table.
    skill->precastAction.action = ReadAction(map, u"precastaction.");
    if (skill->precastAction.action != nullptr)
        GetFloatList(map, u"precastaction.levelvalues", skill->precastAction.levelValues);
    for (const C2String& item : GetItems(map, u"powerups"))
    {
        // A word that converts to the value 0 is dropped, so this loop adds no zero entry to
        // powerups.
        const EPowerupType powerup = StringToEPowerupType(item);
        if (powerup != EPowerupType(0))
            skill->powerups.Add(powerup);
    }
    const int32_t actionCount = GetCount(map, u"actioncount");
    for (int32_t i = 0; i < actionCount; ++i)
    {
        const C2String& prefix = indexed.Make(C2String(), u"action[%d].", i);
        CSkillActionData data;
        data.action = ReadAction(map, prefix);
        // An action that gives null is left out instead of being stored, and later ones move up:
        // if action[1] of three gives null, action[2] lands at actions[1]. An index into
        // skill->actions therefore need not be the index in the file.
        if (data.action == nullptr)
            continue;
        GetFloatList(map, {prefix, u"levelvalues"}, data.levelValues);
        skill->actions.Add(data);
    }
    return skill;
}

// Appends the skill's fields to lines, with enums written as the words that ReadObject converts
// back. The name and the id are not among them: ReadObject gets the name as an argument and hashes
// the id anew.
void C2SkillMap::WriteObject(A2Array<C2String>& lines, const C2Skill& skill)
{
    Line(lines, u"activationtype", EActivationTypeToString(skill.activationType));
    // ReadObject finds the entries through this count alone, so it must equal the number of
    // casttarget[i]. groups written below.
    IntLine(lines, u"casttargetcount", skill.castTargets.GetCount());
    for (int32_t i = 0; i < skill.castTargets.GetCount(); ++i)
    {
        const C2String prefix = Indexed(C2String(), u"casttarget[%d].", i);
        const CCastTarget& target = skill.castTargets[i];
        Line(lines, prefix + u"casttarget", ECastTargetToString(target.castTarget));
        Line(lines, prefix + u"targetsoldierside", ETargetSideToString(target.targetSoldierSide));
        BoolLine(lines, prefix + u"casterzofs", target.casterZOfs);
        BoolLine(lines, prefix + u"oriented", target.oriented);
        IntLine(lines, prefix + u"orientedcastdistance", target.orientedCastDistance);
    }
    WriteArea(lines, u"area.", skill.area);
    Line(lines, u"areatarget", EAreaTargetToString(skill.areaTarget));
    Line(lines, u"masteryof", skill.masteryOf);
    // Written under the same condition as ReadObject reads it, so a skill that is no mastery gets
    // no tier line.
    if (skill.masteryOf.GetLength() > 0)
        IntLine(lines, u"masterytier", skill.masteryTier);
    IntLine(lines, u"learncost", skill.learnCost);
    IntLine(lines, u"goldcost", skill.goldCost);
    IntLine(lines, u"castrange", skill.castRange);
    IntLine(lines, u"castrangemin", skill.castRangeMin);
    IntLine(lines, u"casttime", skill.castTime);
    BoolLine(lines, u"useasattack", skill.useAsAttack);
    BoolLine(lines, u"instantcast", skill.instantCast);
    IntLine(lines, u"castmanareq", skill.castManaReq);
    IntLine(lines, u"durationbonus", skill.durationBonus);
    IntLine(lines, u"delay", skill.delay);
    BoolLine(lines, u"canstopatcasterdeath", skill.canStopAtCasterDeath);
    BoolLine(lines, u"canstopattargetdeath", skill.canStopAtTargetDeath);
    BoolLine(lines, u"pausecooldown", skill.pauseCooldown);
    // No name stands for "no animation": its value is empty, which reads back as none.
    Line(lines, u"prepareanimationtype", AnimationTypeName(skill.prepareAnimationType));
    Line(lines, u"prepareanimplaymode", EAnimPlayModeToString(skill.prepareAnimPlayMode));
    FloatLine(lines, u"preparetimesec", skill.prepareTimeSec);
    IntLine(lines, u"animationtype", skill.animationType);
    IntLine(lines, u"maintainanimationtype", skill.maintainAnimationType);
    BoolLine(lines, u"casterbonerotate", skill.casterBoneRotate);
    Line(lines, u"bonetolink", E2BodyPartToString(skill.boneToLink));
    FloatLine(lines, u"casterpostranslate.x", skill.casterPosTranslate.x);
    FloatLine(lines, u"casterpostranslate.y", skill.casterPosTranslate.y);
    FloatLine(lines, u"casterpostranslate.z", skill.casterPosTranslate.z);
    BoolLine(lines, u"homing", skill.homing);
    BoolLine(lines, u"orienttotarget", skill.orientToTarget);
    IntLine(lines, u"travelingspeed", skill.travelingSpeed);
    IntLine(lines, u"casttargetzofs", skill.castTargetZOfs);
    IntLine(lines, u"maintaintravelingspeed", skill.maintainTravelingSpeed);
    IntLine(lines, u"totemhpmulofspellpower", skill.totemHpMulOfSpellPower);
    Line(lines, u"totemmodel", skill.totemModel);
    IntLine(lines, u"totemfadedurationmsec", skill.totemFadeDurationMsec);
    BoolLine(lines, u"totemcollidewithsoldiers", skill.totemCollideWithSoldiers);
    Line(lines, u"totemidleeffectfilename", skill.totemIdleEffectFileName);
    Line(lines, u"bombeffectfilename", skill.bombEffectFileName);
    FloatLine(lines, u"leeching", skill.leeching);
    Line(lines, u"category", ESkillCategoryToString(skill.category));
    Line(lines, u"aicategory", EAICategoryToString(skill.aiCategory));
    Line(lines, u"counttype", ESkillCountTypeToString(skill.countType));
    // The unsigned format keeps a value with the top bit set positive: 0x80000000 is written as
    // 2147483648.
    Line(lines, u"flags", C2String::FromFormat(u"%u", skill.flags));
}

// Tells the base skills which masteries upgrade them, by tier. It has to run after objects is
// filled, because a mastery may come before the skill it names.
void C2SkillMap::OnLoaded()
{
    // The map runs in ascending id order, so of two masteries on one tier the
    // larger id is set last and stays.
    for (auto& entry : objects)
    {
        const C2Skill* mastery = entry.second;
        // Tiers 0 to 63 are accepted. With a tier of -1 or 64 just the link is dropped; the
        // mastery itself stays in the map as a skill.
        if (mastery->masteryOfId == 0 || mastery->masteryTier < 0 || mastery->masteryTier > kMaxMasteryTier)
            continue;
        // A mastery whose base skill is not found is passed over. The base is given the mastery's
        // id, not a pointer to it.
        if (C2Skill* base = Find(mastery->masteryOfId))
            base->SetUpgradeSkill(mastery->masteryTier, mastery->id);
    }
}

// Adds a new skill under the hash of name, as a copy of skillTemplate or with default values when
// that is null. It returns null for an empty name or an id already taken, and both checks come
// before the allocation, so a refusal leaves nothing to free. The name is stored and hashed as
// given; CreateSkillByName lowers it first, as ReadObject does.
C2Skill* C2SkillMap::CreateSkill(const C2String& name, const C2Skill* skillTemplate)
{
    if (name.GetLength() == 0)
        return nullptr;
    const uint32_t id = HashName(name.GetBuffer());
    if (objects.Contains(id))
        return nullptr;
    C2Skill* skill = skillTemplate != nullptr ? new C2Skill(*skillTemplate) : new C2Skill();
    // A copy still carries the template's name and id, so both are replaced before the skill
    // enters the map, where the key and the skill's id must agree.
    skill->name = name;
    skill->id = id;
    objects.Set(id, skill);
    return skill;
}

C2Skill* C2SkillMap::CreateSkillByName(const C2String& name, const C2Skill* skillTemplate)
{
    return CreateSkill(name.ToLower(), skillTemplate);
}
