/*
 * Plays the hero's sword-pull animation and hands the outcome to a second script, which is created
 * when the animation's event fires. A hero without that animation gets the second script at once,
 * so both paths meet in StartAnimScript. The start script ends after a single update, and the
 * functor attached to the animation then carries the activator, source and parameters.
 */
#include "scripts/chapters/CScriptExcaliburStart.h"

#include "app/main/CMainCore.h"
#include "foundation/SIDHolder.h"
#include "render/models/E2AnimationType.h"
#include "scripts/framework/CScriptingModule.h"
#include "units/animation/CAnimEventInfoCustom.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

namespace
{
constexpr const char16_t* kExcaliburPullAnimation = u"kelmoth_excalibur_pull";

// The hand-over runs after the start script was deleted: the event carries
// copies of what the anim script needs, and ids rather than pointers, since
// the hero or the sword may be gone by the event frame.
class CExcaliburHandOver : public C2FunctorAnim
{
public:
    CExcaliburHandOver(const SIDHolder& activator, const SIDHolder& source, const A2Array<C2String>& parameters)
        : m_activator(activator), m_source(source), m_parameters(parameters)
    {
    }
    void operator()(CAnimActor* /*actor*/) override
    {
        CScriptExcaliburStart::StartAnimScript(m_activator, m_source, m_parameters);
    }

private:
    SIDHolder m_activator;
    SIDHolder m_source;
    A2Array<C2String> m_parameters;
};
} // namespace

void CScriptExcaliburStart::StartAnimScript(const SIDHolder& activator, const SIDHolder& source,
                                            const A2Array<C2String>& parameters)
{
    CMainCore* core = CMainCore::FindInstance();
    CScriptingModule* module = core != nullptr ? core->GetScriptingModule() : nullptr;
    if (module == nullptr)
        return;
    CScriptBase* script = module->CreateScript(SCRIPTTYPE_EXCALIBUR_ANIM);
    if (script == nullptr)
        return;
    script->Activator = dynamic_cast<CSoldier*>(CActor::FindActor(activator));
    // The actors are looked up at the moment of the hand-over, not when the pull began, so the new
    // script sees who is still there.
    script->SourceActor = CActor::FindActor(source);
    script->Parameters = parameters;
}

bool CScriptExcaliburStart::Update()
{
    if (Activator == nullptr || SourceActor == nullptr)
        return false;
    const SIDHolder activator(Activator->kind, Activator->id);
    const SIDHolder source(SourceActor->kind, SourceActor->id);
    const int32_t variant = Activator->FindAnimation(ANIM_SPECIAL, C2String(kExcaliburPullAnimation));
    // Variant 0 is a valid find; only a negative result means the hero has no such animation.
    if (variant < 0)
    {
        // With no animation there is no event to wait for, so the pull would otherwise have no
        // outcome.
        StartAnimScript(activator, source, Parameters);
        return false;
    }
    Activator->PlayActionAnimation(ANIM_SPECIAL, 0, false, 0.0f, false, variant);
    Activator->SetPendingEventInfo(new CAnimEventInfoCustom(new CExcaliburHandOver(activator, source, Parameters)));
    return false;
}
