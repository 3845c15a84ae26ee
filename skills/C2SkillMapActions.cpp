// The action factory and the action writer: the common keys of every action
// and the own keys of each kind. Each kind's keys are listed once, in file
// order, and the same list serves reading and writing, so the two cannot
// drift apart; the few places where the writer differs are marked.
#include "foundation/C2String.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "skills/C2SkillMap.h"
#include "skills/SkillFileKeys.h"
#include "skills/actions/AttackActions.h"
#include "skills/actions/CCircleOfTimelessnessAction.h"
#include "skills/actions/CEffectAction.h"
#include "skills/actions/CSplitLightningAction.h"
#include "skills/actions/ControlActions.h"
#include "skills/actions/DamageActions.h"
#include "skills/actions/DrainActions.h"
#include "skills/actions/MagicActions.h"
#include "skills/actions/ModifierActions.h"
#include "skills/actions/MovementActions.h"
#include "skills/actions/ShotActions.h"
#include "skills/actions/SoundActions.h"
#include "skills/actions/SpawnActions.h"
#include "skills/actions/SummonActions.h"
#include "skills/actions/UberEffectActions.h"

#include <bit>
#include <cassert>
#include <type_traits>

using namespace skillfile;

namespace
{

// True when T, or a class between it and the base, declares its own Update:
// its member pointer then has T's class type instead of the base's.
template <class T>
constexpr bool kDeclaresOwnUpdate = !std::is_same_v<decltype(&T::Update), decltype(&C2SkillAction::Update)>;

// A cast calls the cycle directly for the kinds that say they keep it, so a
// kind that overrides Update but forgets to say so would never have it called.
template <class T>
C2SkillAction* MakeAction()
{
    // Plain new throws when memory runs out and does not return null, so a null from
    // CreateSkillAction can only mean a kind without a class. Ownership passes up through the
    // factory to its caller.
    C2SkillAction* action = new T();
    // Checks both directions: a class that declares Update must report true, and one that merely
    // inherits the base's must report false. An Update declared in a class between T and the base
    // counts as T's own. With NDEBUG defined the check is gone, so a mismatch shows up only in
    // builds with asserts.
    assert(action->HasOwnUpdate() == kDeclaresOwnUpdate<T>);
    return action;
}

// Reads the keys into the fields, or writes the fields as lines: one pass
// over a kind's key list does either.
class CActionKeys
{
public:
    // Reading mode: lines and skills stay null. The prefix is copied, but the map is only pointed
    // to and has to outlive this object.
    CActionKeys(const AKeyMap& map_, const C2String& prefix_) : map(&map_), prefix(prefix_) {}
    // Writing mode: map keeps its null default, which is what Reading tests. The skills are needed
    // for modifiers, whose conditions may have to turn a skill hash back into a name.
    CActionKeys(A2Array<C2String>& lines_, const C2String& prefix_, const C2SkillMap& skills_)
        : prefix(prefix_), lines(&lines_), skills(&skills_)
    {
    }

    // The mode is not stored separately; it follows from which constructor ran and stays fixed as
    // long as no one changes map.
    bool Reading() const { return map != nullptr; }
    // Builds the full key as a new string, for example "action[0]." and "delay" give
    // "action[0].delay". Reading mostly uses ReadKey instead, which spares that string for each
    // key looked up.
    C2String Key(const char16_t* key) const { return prefix + key; }
    // The same key for a look-up, not built.
    AKey ReadKey(const char16_t* key) const { return {prefix, key}; }

    // The field serves both ways: it is the target and starting value when reading, and the source
    // when writing. The writing branch must leave it alone, because the writers pass in actions
    // that their own callers hold as const.
    void Int(const char16_t* key, int32_t& value)
    {
        if (Reading())
            GetInt(*map, ReadKey(key), value);
        else
            IntLine(*lines, Key(key), value);
    }

    // The line is written through the signed form, so a mask with the top bit set, such as
    // 0x80000000, reaches IntLine as -2147483648.
    void ULong(const char16_t* key, uint32_t& value)
    {
        if (Reading())
            GetULong(*map, ReadKey(key), value);
        else
            IntLine(*lines, Key(key), static_cast<int32_t>(value));
    }

    void Float(const char16_t* key, float& value)
    {
        if (Reading())
            GetFloat(*map, ReadKey(key), value);
        else
            FloatLine(*lines, Key(key), value);
    }

    void Bool(const char16_t* key, bool& value)
    {
        if (Reading())
            GetBool(*map, ReadKey(key), value);
        else
            BoolLine(*lines, Key(key), value);
    }

    void Text(const char16_t* key, C2String& value)
    {
        if (Reading())
            GetText(*map, ReadKey(key), value);
        else
            Line(*lines, Key(key), value);
    }

    // Unit type names are kept in lower case.
    void LowerText(const char16_t* key, C2String& value)
    {
        // The lowering comes after the read and only in reading mode. It therefore also applies to
        // a default that was in the field before, while a written field stays exactly as it is.
        Text(key, value);
        if (Reading())
            value = value.ToLower();
    }

    // One vector takes three keys, so "translate" becomes "translate.x", "translate.y" and
    // "translate.z". Each part is looked up by itself, and a key without a suffix is not looked
    // at.
    void Vector(const char16_t* key, D3DXVECTOR3& value)
    {
        if (Reading())
        {
            GetFloat(*map, {prefix, key, u".x"}, value.x);
            GetFloat(*map, {prefix, key, u".y"}, value.y);
            GetFloat(*map, {prefix, key, u".z"}, value.z);
        }
        else
        {
            const C2String base = Key(key);
            FloatLine(*lines, base + u".x", value.x);
            FloatLine(*lines, base + u".y", value.y);
            FloatLine(*lines, base + u".z", value.z);
        }
    }

    // A word of the enum's table; a missing key or a word outside it gives the fallback.
    template <class E, class ToText>
    void Word(const char16_t* key, E& value, E (*parse)(const C2String&), ToText toText)
    {
        // The parsed result is assigned in every case, so a missing key replaces the class's
        // default with the table's fallback. The skillfile:: qualifier is needed because this
        // member is also called Word and would hide the function.
        if (Reading())
            value = parse(skillfile::Word(*map, ReadKey(key)));
        else
            Line(*lines, Key(key), C2String(toText(static_cast<int32_t>(value))));
    }

    void Modifier(const char16_t* key, C2Modifier& modifier)
    {
        // The key is used as a prefix for a whole group, so it has to end in a dot: "mod." under
        // "action[0]." leads to keys such as "action[0].mod.property". The full string is built in
        // both modes because ReadModifier takes a prefix and not a lookup key.
        if (Reading())
            C2SkillMap::ReadModifier(*map, Key(key), modifier);
        else
            skills->WriteModifier(*lines, Key(key), modifier);
    }

    // Exactly one of map and lines is set by the constructors. Code that uses lines or skills
    // directly has to make sure first that Reading is false, as both are null in that mode.
    const AKeyMap* map = nullptr;
    C2String prefix;
    A2Array<C2String>* lines = nullptr;
    const C2SkillMap* skills = nullptr;
};

void ValueTypeKey(CActionKeys& keys, EActionValueType& valueType)
{
    // The key name and its pair of table functions stand here once, so the kinds that call this
    // cannot come to differ in how they spell or parse it.
    keys.Word(u"valuetype", valueType, &StringToEActionValueType, &EActionValueTypeToString);
}

void DamageTypeKey(CActionKeys& keys, EDamageType& damageType)
{
    keys.Word(u"damagetype", damageType, &StringToEDamageType, &EDamageTypeToString);
}

// "resisttype": damage-type words joined by "+", their bits ORed. Written as
// the text of the whole mask, which has no word for several bits.
void ResistTypeKey(CActionKeys& keys, int32_t& resistTypes)
{
    if (keys.Reading())
    {
        // Cleared first, so that the mask holds only what the file lists and no bits of the
        // class's default. Two words with the bits 1 and 4, joined by "+", give 5. With no items
        // the mask stays 0.
        resistTypes = 0;
        for (const C2String& item : GetItemsSplitAt(*keys.map, keys.ReadKey(u"resisttype"), u'+'))
            resistTypes |= StringToEDamageType(item);
        return;
    }
    // popcount accepts only unsigned types, hence the cast. A mask of 4 has one bit and is written
    // as its word; 5 has two bits and gives an empty text. Zero has no bits and also goes to the
    // table function.
    const uint32_t bits = static_cast<uint32_t>(resistTypes);
    Line(*keys.lines, keys.Key(u"resisttype"), std::popcount(bits) > 1 ? C2String() : EDamageTypeToString(resistTypes));
}

// "bonetolink" of the effect kind, read after "linktype" and by it.
void EffectBoneKey(CActionKeys& keys, CEffectAction& action)
{
    // Writing does not look at the link type: -1 and -2 stand for the two special words, and other
    // values go through the body part table.
    if (!keys.Reading())
    {
        const C2String key = keys.Key(u"bonetolink");
        if (action.boneToLink == -1)
            Line(*keys.lines, key, u"default");
        else if (action.boneToLink == -2)
            Line(*keys.lines, key, u"skeleton");
        else
            Line(*keys.lines, key, E2BodyPartToString(action.boneToLink));
        return;
    }
    const AKey key = keys.ReadKey(u"bonetolink");
    const C2String* text = skillfile::Find(*keys.map, key);
    // Without the key the field keeps its value whatever the link type is. Even the cases below
    // that ignore the text take effect only when the key is present.
    if (text == nullptr)
        return;
    // How the text is understood depends on the link type, so linkType must already hold the value
    // from the file. With the class's default still in it, the same text could be read as a word
    // where a number is meant.
    switch (action.linkType)
    {
    // Here the text may be one of the special words or a body part. Because case counts, "Default"
    // is not taken as the special word but looked up as a body part.
    case EEffectLinkType(0):
        // The two special words are compared with regard to case.
        if (text->Equals(u"default"))
            action.boneToLink = -1;
        else if (text->Equals(u"skeleton"))
            action.boneToLink = -2;
        else
            action.boneToLink = StringToE2BodyPart(*text);
        break;
    case EEffectLinkType(3):
        action.boneToLink = StringToE2BodyPart(*text);
        break;
    // The one link type whose text is a number; it is stored as it stands and not passed through
    // the body part table.
    case EEffectLinkType(4):
        GetInt(*keys.map, key, action.boneToLink);
        break;
    // This link type and the next fix the result themselves. They store the same -1 and -2 that
    // the words "default" and "skeleton" give for link type 0, and the text plays no part.
    case EEffectLinkType(5):
        action.boneToLink = -1;
        break;
    case EEffectLinkType(6):
        action.boneToLink = -2;
        break;
    // Link types without a case drop the text and reset the field to 0, so an earlier value or
    // default does not survive.
    default:
        action.boneToLink = 0;
        break;
    }
}

void EffectKeys(CActionKeys& keys, CEffectAction& a)
{
    keys.Word(u"disallowedpowerup", a.disallowedPowerup, &StringToEPowerupType, &EPowerupTypeToString);
    keys.Text(u"filename", a.fileName);
    keys.Word(u"customeffect", a.customEffect, &StringToECustomEffect, &ECustomEffectToString);
    // Has to stay ahead of EffectBoneKey, which chooses by a.linkType how to read the bone. When
    // writing, the order only decides the sequence of the lines.
    keys.Word(u"linktype", a.linkType, &StringToEEffectLinkType, &EEffectLinkTypeToString);
    EffectBoneKey(keys, a);
    keys.Bool(u"linkongfxthread", a.linkOnGfxThread);
    keys.Bool(u"translateonly", a.translateOnly);
    keys.Word(u"orienttype", a.orientType, &StringToEOrientType, &EOrientTypeToString);
    keys.Vector(u"translate", a.translate);
    keys.Vector(u"rotate", a.rotate);
    keys.Float(u"scale", a.scale);
    keys.Bool(u"remainingtimescale", a.remainingTimeScale);
    keys.Int(u"detachtime", a.detachTime);
    keys.Int(u"fadeintime", a.fadeInTime);
    keys.Int(u"fadeouttime", a.fadeOutTime);
}

// The own keys of the kinds that the factory reads and the writer writes.
// Kinds without keys of their own, and the kinds that read their own keys
// (ReadKeys), have none here.
void OwnKeys(CActionKeys& keys, C2SkillAction& action)
{
    // The casts below are unchecked and rely on actionType matching the class that
    // CreateSkillAction made for it. The order of the calls in a case is the order of the lines in
    // a written file; reading finds its keys by name and does not depend on it, except where a
    // later step uses an earlier field.
    switch (action.actionType)
    {
    case ACTION_TYPE_HEAL: {
        auto& a = static_cast<CHealAction&>(action);
        keys.Word(u"healtarget", a.healTarget, &StringToEActionTarget, &EActionTargetToString);
        ValueTypeKey(keys, a.valueType);
        keys.Bool(u"percent", a.percent);
        keys.Float(u"heal", a.heal);
        keys.Bool(u"includecaster", a.includeCaster);
        keys.Bool(u"stopatmaxhp", a.stopAtMaxHp);
        break;
    }
    case ACTION_TYPE_DAMAGE: {
        auto& a = static_cast<CDamageAction&>(action);
        ValueTypeKey(keys, a.valueType);
        keys.Float(u"damage", a.damage);
        keys.Float(u"damagemin", a.damageMin);
        DamageTypeKey(keys, a.damageType);
        keys.Float(u"timediv", a.timeDiv);
        keys.Float(u"artifactenchpercent", a.artifactEnchPercent);
        keys.Bool(u"firestrikeevent", a.fireStrikeEvent);
        keys.Int(u"specialdeathchancebonus", a.specialDeathChanceBonus);
        break;
    }
    case ACTION_TYPE_MULTIPLE_DAMAGE: {
        auto& a = static_cast<CMultipleDamageAction&>(action);
        ValueTypeKey(keys, a.valueType);
        keys.Float(u"damage", a.damage);
        keys.Float(u"damagemin", a.damageMin);
        DamageTypeKey(keys, a.damageType);
        keys.Int(u"radius", a.radius);
        keys.Int(u"count", a.count);
        break;
    }
    case ACTION_TYPE_MODIFIER: {
        auto& a = static_cast<CModifierAction&>(action);
        ValueTypeKey(keys, a.valueType);
        keys.Bool(u"disablespellmodifiers", a.disableSpellModifiers);
        // Reads or writes a nested group with its own property, value and condition lists, so this
        // one call can stand for many lines.
        keys.Modifier(u"mod.", a.modifier);
        break;
    }
    case ACTION_TYPE_MANA: {
        auto& a = static_cast<CManaAction&>(action);
        ValueTypeKey(keys, a.valueType);
        keys.Bool(u"percent", a.percent);
        keys.Float(u"manapoints", a.manaPoints);
        keys.Float(u"manapointsmin", a.manaPointsMin);
        keys.Int(u"leech", a.leech);
        break;
    }
    case ACTION_TYPE_HITPOINTS: {
        auto& a = static_cast<CHitpointsAction&>(action);
        ValueTypeKey(keys, a.valueType);
        keys.Bool(u"percent", a.percent);
        keys.Float(u"hitpoints", a.hitPoints);
        keys.Float(u"hitpointsmin", a.hitPointsMin);
        break;
    }
    case ACTION_TYPE_RESISTANCE: {
        auto& a = static_cast<CResistanceAction&>(action);
        keys.Int(u"resistance", a.resistance);
        ResistTypeKey(keys, a.resistTypes);
        break;
    }
    case ACTION_TYPE_MAGIC_MISSILES: {
        auto& a = static_cast<CMagicMissilesAction&>(action);
        keys.Int(u"missilecount", a.missileCount);
        keys.Text(u"skill", a.skillName);
        break;
    }
    case ACTION_TYPE_CREATE_MAGIC: {
        auto& a = static_cast<CCreateMagicAction&>(action);
        keys.Text(u"skill", a.skillName);
        keys.Int(u"castchance", a.castChance);
        keys.Bool(u"turretmode", a.turretMode);
        keys.Float(u"shootdistance", a.shootDistance);
        keys.Bool(u"canstopmagic", a.canStopMagic);
        break;
    }
    case ACTION_TYPE_MINE: {
        auto& a = static_cast<CMineAction&>(action);
        keys.Text(u"skill", a.skillName);
        keys.Bool(u"detecttargets", a.detectTargets);
        break;
    }
    case ACTION_TYPE_STOP_MAGIC:
        keys.Int(u"maxdistance", static_cast<CStopMagicAction&>(action).maxDistance);
        break;
    case ACTION_TYPE_ATTACK: {
        auto& a = static_cast<CAttackAction&>(action);
        keys.Float(u"damagebonus", a.damageBonus);
        DamageTypeKey(keys, a.damageType);
        break;
    }
    case ACTION_TYPE_DAMAGE_BONUS: {
        auto& a = static_cast<CDamageBonusAction&>(action);
        keys.Float(u"bonus", a.bonus);
        DamageTypeKey(keys, a.damageType);
        break;
    }
    case ACTION_TYPE_KILL: {
        auto& a = static_cast<CKillAction&>(action);
        keys.Int(u"killchance", a.killChance);
        keys.Bool(u"chicken", a.chicken);
        break;
    }
    case ACTION_TYPE_SPAWN: {
        auto& a = static_cast<CSpawnAction&>(action);
        // Lowered when read, so that later code can compare type names without regard to how the
        // file spells them.
        keys.LowerText(u"soldiertype", a.soldierType);
        keys.Int(u"invisibletimemsec", a.invisibleTimeMsec);
        break;
    }
    case ACTION_TYPE_MULTI_SPAWN: {
        auto& a = static_cast<CMultiSpawnAction&>(action);
        keys.LowerText(u"soldiertype", a.soldierType);
        keys.Int(u"count", a.count);
        keys.Int(u"countmin", a.countMin);
        keys.Int(u"invisibletimemsec", a.invisibleTimeMsec);
        break;
    }
    case ACTION_TYPE_SUMMON_FROM_CORPSE: {
        auto& a = static_cast<CSummonFromCorpseAction&>(action);
        keys.LowerText(u"soldiertype", a.soldierType);
        keys.LowerText(u"corpsetype", a.corpseType);
        keys.Int(u"count", a.count);
        break;
    }
    case ACTION_TYPE_SUMMON_SPIDER: {
        auto& a = static_cast<CSummonSpiderAction&>(action);
        keys.LowerText(u"soldiertype", a.soldierType);
        keys.Int(u"count", a.count);
        keys.Int(u"countmin", a.countMin);
        break;
    }
    case ACTION_TYPE_COMMAND: {
        auto& a = static_cast<CCommandAction&>(action);
        keys.Int(u"commandtype", a.commandType);
        keys.Int(u"param", a.param);
        break;
    }
    case ACTION_TYPE_SET_FLAG: {
        auto& a = static_cast<CSetFlagAction&>(action);
        keys.Word(u"soldierflag", a.soldierFlag, &StringToESOLDIERFLAG, &ESOLDIERFLAGToString);
        break;
    }
    case ACTION_TYPE_PHYSICS: {
        auto& a = static_cast<CPhysicsAction&>(action);
        // The guard is needed because the list serves both directions; without it the key would
        // turn up in written files.
        if (keys.Reading()) // the writer leaves it out
            keys.Int(u"maxhpdamagepercent", a.maxHpDamagePercent);
        keys.Float(u"force", a.force);
        keys.Float(u"pushup", a.pushUp);
        keys.Bool(u"cankill", a.canKill);
        keys.Bool(u"linepush", a.linePush);
        keys.Bool(u"usecasterorient", a.useCasterOrient);
        break;
    }
    case ACTION_TYPE_SPRINGOKICK: {
        auto& a = static_cast<CSpringOKickAction&>(action);
        keys.Float(u"force", a.force);
        keys.Float(u"throwup", a.throwUp);
        keys.Float(u"checkfalldist", a.checkFallDist);
        // The key and the field have different names here: "killchance" fills fallChance.
        // CKillAction uses the same key for its own killChance, which does not clash because each
        // action is read under its own kind.
        keys.Int(u"killchance", a.fallChance);
        break;
    }
    case ACTION_TYPE_SPLIT_LIGHTNING:
        keys.Text(u"filename", static_cast<CSplitLightningAction&>(action).effectFile);
        break;
    case ACTION_TYPE_EXPLOSIVE_RAY:
        keys.Float(u"damageofmaxhp", static_cast<CExplosiveRayAction&>(action).damageOfMaxHp);
        break;
    case ACTION_TYPE_SHOTGUN: {
        auto& a = static_cast<CShotgunAction&>(action);
        keys.Int(u"shotcount", a.shotCount);
        keys.Int(u"angle", a.angle);
        keys.Int(u"advancechance", a.advanceChance);
        keys.Int(u"knockbackchance", a.knockbackChance);
        break;
    }
    case ACTION_TYPE_SHOOT:
        keys.Int(u"shotcount", static_cast<CShootAction&>(action).shotCount);
        break;
    case ACTION_TYPE_DRAINING_BEAM: {
        auto& a = static_cast<CDrainingBeamAction&>(action);
        // The file spells these two keys out at length, while the fields are called hpPercentMin
        // and hpPercentMax. Renaming the fields is harmless, but changing the keys would stop
        // existing files from being understood.
        keys.Float(u"hppercentofspellpowermin", a.hpPercentMin);
        keys.Float(u"hppercentofspellpowermax", a.hpPercentMax);
        keys.Float(u"percentstep", a.percentStep);
        keys.Int(u"healpercent", a.healPercent);
        break;
    }
    case ACTION_TYPE_COMBO_STRIKE:
        keys.Int(u"pushdistance", static_cast<CComboStrikeAction&>(action).pushDistance);
        break;
    case ACTION_TYPE_MOVE_TO:
        keys.Float(u"speed", static_cast<CMoveToAction&>(action).speed);
        break;
    case ACTION_TYPE_INK_RIFT: {
        auto& a = static_cast<CInkRiftAction&>(action);
        keys.Int(u"activetimemin", a.activeTimeMin);
        keys.Int(u"activetimemax", a.activeTimeMax);
        keys.Int(u"passivetime", a.passiveTime);
        keys.Int(u"holdtime", a.holdTime);
        break;
    }
    case ACTION_TYPE_BARRIER: {
        auto& a = static_cast<CBarrierAction&>(action);
        keys.Text(u"model", a.modelName);
        // Takes three lines, so a written barrier has seven own lines from five entries in this
        // list.
        keys.Vector(u"modelscale", a.modelScale);
        keys.Int(u"length", a.length);
        keys.Int(u"radius", a.radius);
        keys.Int(u"obstaclehp", a.obstacleHp);
        break;
    }
    // Depends on the common keys having been read before, because the start value comes from
    // periodTime. With a "periodtime" of 500, elapsed begins at 500.0; if the own keys were read
    // first, it would begin at the class's default period instead. The value is set only when
    // reading, so that writing leaves a running action's elapsed time untouched.
    case ACTION_TYPE_ZEAL: {
        auto& a = static_cast<CZealAction&>(action);
        keys.Float(u"damagebonus", a.damageBonus);
        DamageTypeKey(keys, a.damageType);
        // Zeal strikes at once: its first period counts as already waited.
        if (keys.Reading())
            a.elapsed = static_cast<float>(a.periodTime);
        break;
    }
    case ACTION_TYPE_PIERCING:
        keys.Int(u"actionindex", static_cast<CPiercingAction&>(action).actionIndex);
        break;
    case ACTION_TYPE_TWIN_LEECH: {
        auto& a = static_cast<CTwinLeechAction&>(action);
        keys.Text(u"twin0", a.twin0);
        keys.Text(u"twin1", a.twin1);
        break;
    }
    case ACTION_TYPE_EFFECT:
        EffectKeys(keys, static_cast<CEffectAction&>(action));
        break;
    case ACTION_TYPE_SOUND: {
        auto& a = static_cast<CSoundAction&>(action);
        keys.Text(u"filename", a.fileName);
        keys.Int(u"attenuation", a.attenuation);
        keys.Int(u"distance", a.distance);
        break;
    }
    case ACTION_TYPE_SET_SHOT_CSIK_EFFECT:
        keys.Text(u"filename", static_cast<CSetShotCsikEffectAction&>(action).fileName);
        break;
    case ACTION_TYPE_THUNDERTHROWER_EFFECT: {
        auto& a = static_cast<CThunderthrOWerEffectAction&>(action);
        keys.Text(u"filename0", a.fileName0);
        keys.Text(u"filename1", a.fileName1);
        break;
    }
    case ACTION_TYPE_SHIELD_HP:
        keys.Float(u"hp", static_cast<CShieldHPAction&>(action).hp);
        break;
    case ACTION_TYPE_SET_VERTICAL_MOVE: {
        auto& a = static_cast<CSetVerticalMoveAction&>(action);
        keys.Float(u"velocity", a.velocity);
        keys.Float(u"acceleration", a.acceleration);
        break;
    }
    case ACTION_TYPE_ON_STOP_EFFECT:
        keys.Text(u"filename", static_cast<COnStopEffectAction&>(action).fileName);
        break;
    case ACTION_TYPE_TOWER_BEAM_EFFECT: {
        auto& a = static_cast<CTowerBeamEffectAction&>(action);
        keys.Text(u"filename", a.fileName);
        // Read as a plain body part word, unlike the key of the same name in the effect kind:
        // there is no link type here, and "default" and "skeleton" get no special treatment.
        keys.Word(u"bonetolink", a.boneToLink, &StringToE2BodyPart, &E2BodyPartToString);
        keys.Vector(u"translate", a.translate);
        keys.Int(u"fadeintime", a.fadeInTime);
        keys.Int(u"fadeouttime", a.fadeOutTime);
        break;
    }
    // Kinds such as resurrect, taunt and dummy end up here and have nothing beyond the common
    // keys. A new kind that has keys but no case would be read and written without them, and
    // nothing would report it.
    default:
        break;
    }
}

// Serves reading and writing alike, like OwnKeys. "actiontype" is not in the list, because the
// reader needs it before there is an action to fill; WriteCommonActionKeys writes it separately.
void CommonKeys(CActionKeys& keys, C2SkillAction& a)
{
    keys.Word(u"actiontarget", a.actionTarget, &StringToEActionTarget, &EActionTargetToString);
    // The numbers go in with the class's own default as the starting value, in contrast to the
    // word keys, which are overwritten even when the key is missing.
    keys.Int(u"delay", a.delay);
    keys.Int(u"periodtime", a.periodTime);
    keys.Int(u"refreshcount", a.refreshCount);
    keys.ULong(u"stateflags", a.stateFlags);
    keys.Bool(u"oncepertarget", a.oncePerTarget);
    keys.Bool(u"defertargets", a.deferTargets);
    keys.Int(u"tocustomtargets", a.toCustomTargets);
    keys.Int(u"duration", a.duration);
    keys.Bool(u"stackable", a.stackable);
    keys.Word(u"event", a.event, &StringToE2Event, &E2EventToString);
    keys.Int(u"chance", a.chance);
    // Both powerup keys use the same word table. The bonus that goes with this one is a float,
    // while the bonus for the duration below is a whole number.
    keys.Word(u"powerup", a.powerup, &StringToEPowerupType, &EPowerupTypeToString);
    keys.Float(u"powerupbonus", a.powerupBonus);
    keys.Word(u"durationpowerup", a.durationPowerup, &StringToEPowerupType, &EPowerupTypeToString);
    keys.Int(u"durationbonus", a.durationBonus);
    keys.Int(u"lockid", a.lockId);
    keys.ULong(u"customtagid", a.customTagId);
    keys.Float(u"leeching", a.leeching);
}

// The kinds whose classes read their own keys through ReadKeys.
bool ReadsOwnKeys(EActionType type)
{
    // The two ranges rest on the order of the enum's values. A kind inserted between their ends
    // would count as reading its own keys, so ReadAction would skip both shared lists for it and
    // WriteAction would write only its common keys.
    return type == ACTION_TYPE_UBER_EFFECT || (type >= ACTION_TYPE_IMPACT_EFFECT && type <= ACTION_TYPE_LIGHTNING_EFFECT) ||
           (type >= ACTION_TYPE_GHOSTLY_MIRAGE && type <= ACTION_TYPE_BLINDNESS);
}

} // namespace

// The one place where a kind is tied to its class, and OwnKeys casts by the same pairing. A new
// kind needs a case here, and also either a case in OwnKeys, if it has keys, or a place in
// ReadsOwnKeys. Without a case here ReadAction gives null, and the action is dropped.
C2SkillAction* CreateSkillAction(EActionType type)
{
    switch (type)
    {
    case ACTION_TYPE_HEAL: return MakeAction<CHealAction>();
    case ACTION_TYPE_DAMAGE: return MakeAction<CDamageAction>();
    case ACTION_TYPE_MULTIPLE_DAMAGE: return MakeAction<CMultipleDamageAction>();
    case ACTION_TYPE_MODIFIER: return MakeAction<CModifierAction>();
    case ACTION_TYPE_MANA: return MakeAction<CManaAction>();
    case ACTION_TYPE_HITPOINTS: return MakeAction<CHitpointsAction>();
    case ACTION_TYPE_RESISTANCE: return MakeAction<CResistanceAction>();
    case ACTION_TYPE_MAGIC_MISSILES: return MakeAction<CMagicMissilesAction>();
    case ACTION_TYPE_CREATE_MAGIC: return MakeAction<CCreateMagicAction>();
    case ACTION_TYPE_MINE: return MakeAction<CMineAction>();
    case ACTION_TYPE_STOP_MAGIC: return MakeAction<CStopMagicAction>();
    case ACTION_TYPE_ATTACK: return MakeAction<CAttackAction>();
    case ACTION_TYPE_DAMAGE_BONUS: return MakeAction<CDamageBonusAction>();
    case ACTION_TYPE_KILL: return MakeAction<CKillAction>();
    case ACTION_TYPE_RESURRECT: return MakeAction<CResurrectAction>();
    case ACTION_TYPE_SPAWN: return MakeAction<CSpawnAction>();
    case ACTION_TYPE_MULTI_SPAWN: return MakeAction<CMultiSpawnAction>();
    case ACTION_TYPE_SUMMON_FROM_CORPSE: return MakeAction<CSummonFromCorpseAction>();
    case ACTION_TYPE_SUMMON_SPIDER: return MakeAction<CSummonSpiderAction>();
    case ACTION_TYPE_COMMAND: return MakeAction<CCommandAction>();
    case ACTION_TYPE_SET_FLAG: return MakeAction<CSetFlagAction>();
    case ACTION_TYPE_POWER_SHOT: return MakeAction<CPowerShotAction>();
    case ACTION_TYPE_PHYSICS: return MakeAction<CPhysicsAction>();
    case ACTION_TYPE_SPRINGOKICK: return MakeAction<CSpringOKickAction>();
    case ACTION_TYPE_SPLIT_LIGHTNING: return MakeAction<CSplitLightningAction>();
    case ACTION_TYPE_EXPLOSIVE_RAY: return MakeAction<CExplosiveRayAction>();
    case ACTION_TYPE_SHOTGUN: return MakeAction<CShotgunAction>();
    case ACTION_TYPE_SHOOT: return MakeAction<CShootAction>();
    case ACTION_TYPE_CIRCLE_OF_TIMELESSNESS: return MakeAction<CCircleOfTimelessnessAction>();
    case ACTION_TYPE_CREATE_TRAP: return MakeAction<CCreateTrapAction>();
    case ACTION_TYPE_DRAINING_BEAM: return MakeAction<CDrainingBeamAction>();
    case ACTION_TYPE_COMBO_STRIKE: return MakeAction<CComboStrikeAction>();
    case ACTION_TYPE_MOVE_TO: return MakeAction<CMoveToAction>();
    case ACTION_TYPE_INK_RIFT: return MakeAction<CInkRiftAction>();
    case ACTION_TYPE_BARRIER: return MakeAction<CBarrierAction>();
    case ACTION_TYPE_ZEAL: return MakeAction<CZealAction>();
    case ACTION_TYPE_PIERCING: return MakeAction<CPiercingAction>();
    case ACTION_TYPE_TWIN_LEECH: return MakeAction<CTwinLeechAction>();
    case ACTION_TYPE_SUMMON_INK_MONSTER: return MakeAction<CSummonInkMonsterAction>();
    case ACTION_TYPE_SPAWN_ENEMY: return MakeAction<CSpawnEnemyAction>();
    case ACTION_TYPE_EFFECT: return MakeAction<CEffectAction>();
    case ACTION_TYPE_SOUND: return MakeAction<CSoundAction>();
    case ACTION_TYPE_TAUNT: return MakeAction<CTauntAction>();
    case ACTION_TYPE_DUMMY: return MakeAction<CDummyAction>();
    case ACTION_TYPE_SET_SHOT_CSIK_EFFECT: return MakeAction<CSetShotCsikEffectAction>();
    case ACTION_TYPE_THUNDERTHROWER_EFFECT: return MakeAction<CThunderthrOWerEffectAction>();
    case ACTION_TYPE_SET_FREE: return MakeAction<CSetFreeAction>();
    case ACTION_TYPE_SHIELD_HP: return MakeAction<CShieldHPAction>();
    case ACTION_TYPE_HEAL_CASTER: return MakeAction<CHealCasterAction>();
    case ACTION_TYPE_EXIT_COMBAT: return MakeAction<CExitCombatAction>();
    case ACTION_TYPE_SET_VERTICAL_MOVE: return MakeAction<CSetVerticalMoveAction>();
    case ACTION_TYPE_ON_STOP_EFFECT: return MakeAction<COnStopEffectAction>();
    case ACTION_TYPE_TOWER_BEAM_EFFECT: return MakeAction<CTowerBeamEffectAction>();
    case ACTION_TYPE_UBER_EFFECT: return MakeAction<CUberEffectAction>();
    case ACTION_TYPE_IMPACT_EFFECT: return MakeAction<CImpactEffectAction>();
    case ACTION_TYPE_LOOPING_EFFECT: return MakeAction<CLoopingEffectAction>();
    case ACTION_TYPE_LIGHTNING_EFFECT: return MakeAction<CLightningEffectAction>();
    case ACTION_TYPE_TRAP_DISABLE: return MakeAction<CTrapDisableAction>();
    case ACTION_TYPE_GHOSTLY_MIRAGE: return MakeAction<CGhostlyMirageAction>();
    case ACTION_TYPE_WAILOFVENGEANCE_DAMAGE: return MakeAction<CWailOfVengeanceDamageAction>();
    case ACTION_TYPE_HAVER: return MakeAction<CHaverAction>();
    case ACTION_TYPE_HARCI_TELEPORT: return MakeAction<CHarciTeleportAction>();
    case ACTION_TYPE_CRAWLINGICE: return MakeAction<CCrawlingIceAction>();
    case ACTION_TYPE_BLINDNESS: return MakeAction<CBlindnessAction>();
    default: return nullptr; // "none", "unknown" (55) and values without a word
    }
}

void C2SkillMap::ReadCommonActionKeys(const A2Map<C2String, C2String>& map, const C2String& prefix,
                                      C2SkillAction& action)
{
    // ReadAction does not read the common keys for kinds that use ReadKeys. This gives such a
    // class the same list, so that it need not repeat the keys.
    CActionKeys keys(map, prefix);
    CommonKeys(keys, action);
}

C2SkillAction* C2SkillMap::ReadAction(const A2Map<C2String, C2String>& map, const C2String& prefix)
{
    // Looked up with Find and not Word, so that a missing key can be told from a word outside the
    // table. The qualifier is needed because the map class has a Find of its own, by skill id,
    // which would hide this one.
    const C2String* word = skillfile::Find(map, {prefix, u"actiontype"});
    if (word == nullptr)
        return nullptr;
    C2SkillAction* action = CreateSkillAction(StringToEActionType(*word));
    if (action == nullptr)
        return nullptr;
    // The two ways exclude each other: a kind in this group gets neither of the shared lists, so
    // its ReadKeys has to see to the common keys as well.
    if (ReadsOwnKeys(action->actionType))
    {
        action->ReadKeys(map, prefix);
    }
    else
    {
        CActionKeys keys(map, prefix);
        // The common keys come first because some own keys build on them; zeal takes its elapsed
        // time from the period read here.
        CommonKeys(keys, *action);
        OwnKeys(keys, *action);
    }
    // Runs last and for both ways of reading, so an action can rely on its keys being in place
    // when it works out anything from them.
    action->AfterRead();
    return action;
}

void C2SkillMap::WriteCommonActionKeys(A2Array<C2String>& lines, const C2String& prefix,
                                       const C2SkillAction& action) const
{
    Line(lines, prefix + u"actiontype", EActionTypeToString(action.actionType));
    // The writing pass only reads the fields.
    CActionKeys keys(lines, prefix, *this);
    // The key list takes changeable fields because it also serves reading. The cast holds only as
    // long as no helper assigns to a field in writing mode, so a new one must keep its assignments
    // behind Reading.
    CommonKeys(keys, const_cast<C2SkillAction&>(action));
}

void C2SkillMap::WriteAction(A2Array<C2String>& lines, const C2String& prefix, const C2SkillAction& action) const
{
    // Puts "actiontype" ahead of all other keys of the action. A sound action, for example, gets
    // that key, the 19 common ones and its own three, 23 in all.
    WriteCommonActionKeys(lines, prefix, action);
    // The kinds that read their own keys write only the common ones, so those
    // keys are lost on a round trip.
    if (ReadsOwnKeys(action.actionType))
        return;
    // A second object for the same prefix, since the one in WriteCommonActionKeys ended with that
    // call. It carries nothing over and simply goes on adding to the same lines.
    CActionKeys keys(lines, prefix, *this);
    OwnKeys(keys, const_cast<C2SkillAction&>(action));
}
