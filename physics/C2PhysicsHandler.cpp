/*
 * Creates and destroys the single physics handler and maps eleven numbered tuning parameters onto
 * SDK parameters, gravity and the timestep mode. The first GetInstance runs the constructor, which
 * sets up the SDK, then the scene, then material, reports and terrain; the destructor takes things
 * down with the objects first and the SDK last. When the SDK or the scene cannot be made, both
 * pointers end up null, and the parameter functions here test them before use. SDK errors and
 * asserts reach the debug output through the nested output stream.
 */
#include "physics/C2PhysicsHandler.h"

#include "foundation/C2String.h"
#include "foundation/FormatText.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/PhysicsCallbacks.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"

#include <cstring>

namespace
{
C2PhysicsHandler* g_pPhysicsHandler = nullptr;

// The position is the index GetParameter and SetParameter take: 0 to 7 go through
// kPhysicsSdkParameters, 8 to 10 to the switch cases, so inserting a name in the middle would
// shift the later ones away from their code.
const char16_t* const kPhysicsParameterNames[C2PhysicsHandler::kParameterCount] = {
    u"skin_width",     u"default_sleep_lin_vel", u"default_sleep_ang_vel", u"bounce_treshold",
    u"world_axes",     u"body_axes",             u"body_mass_axes",        u"joint_limits",
    u"gravity_on",     u"timestep_variable",     u"gravity_multiplier",
};
// The SDK parameters behind tunable parameters 0-7.
const int32_t kPhysicsSdkParameters[8] = {1, 2, 3, 4, 10, 11, 12, 29};

void PhysicsWriteLine(const C2String& line)
{
    platform::OutputDebugStringA((platform::Utf16ToUtf8(ViewOf(line)) + "\n").c_str());
}
} // namespace

C2PhysicsHandler* C2PhysicsHandler::GetInstance()
{
    // The pointer is set only after the constructor returns. Until then FindInstance gives null,
    // and a GetInstance call from code the constructor runs, such as BuildTerrain, would start a
    // second handler.
    if (g_pPhysicsHandler == nullptr)
        g_pPhysicsHandler = new C2PhysicsHandler();
    return g_pPhysicsHandler;
}

C2PhysicsHandler* C2PhysicsHandler::FindInstance()
{
    return g_pPhysicsHandler;
}

void C2PhysicsHandler::DestroyInstance()
{
    // Still findable while it goes: the holders it hands objects back to ask for it.
    delete g_pPhysicsHandler;
    g_pPhysicsHandler = nullptr;
}

const char16_t* C2PhysicsHandler::GetParameterName(int32_t index)
{
    return index >= 0 && index < kParameterCount ? kPhysicsParameterNames[index] : nullptr;
}

C2PhysicsHandler::C2PhysicsHandler()
{
    NxPhysicsSDKDesc sdkDesc;
    sdkDesc.flags = 3;
    m_pSDK = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, sdkDesc, &m_outputStream);
    if (m_pSDK == nullptr)
    {
        // The game runs on without physics rather than ending here.
        PhysicsWriteLine(u"Physics: no physics runtime; objects are not simulated.");
        m_bVariableTimestep = true;
        return;
    }
    m_pSDK->setParameter(1, 0.1f);
    m_pSDK->setParameter(2, 1.0f);
    m_pSDK->setParameter(3, 1.0f);
    m_pSDK->setParameter(1, 0.099999994f);
    m_pSDK->setParameter(2, 2.25f);
    m_pSDK->setParameter(4, -20.0f);
    m_pSDK->setParameter(9, 1.0f);
    m_pSDK->setParameter(7, m_pSDK->getParameter(7));
    for (int32_t parameter : {39, 91, 63, 82})
        m_pSDK->setParameter(parameter, 1.0f);

    NxSceneDesc sceneDesc;
    sceneDesc.gravity = m_vGravity;
    sceneDesc.maxTimestep = 1.0f / 60.0f;
    sceneDesc.maxIter = 8;
    sceneDesc.timeStepMethod = NX_TIMESTEP_FIXED;
    sceneDesc.flags = 0x4C;
    sceneDesc.upAxis = 2;
    sceneDesc.subdivisionLevel = 5;
    sceneDesc.staticStructure = 4;
    sceneDesc.dynamicStructure = 0;
    sceneDesc.dynamicTreeRebuildRateHint = 100;
    sceneDesc.solverBatchSize = 32;
    m_pScene = m_pSDK->createScene(sceneDesc);
    if (m_pScene == nullptr)
    {
        PhysicsWriteLine(u"Physics: the physics scene could not be made; objects are not simulated.");
        // With the SDK gone again, a failed scene leaves the same state as a failed SDK: HasSDK is
        // false and parameters 0 to 7 read -1.
        NxReleasePhysicsSDK(m_pSDK);
        m_pSDK = nullptr;
        m_bVariableTimestep = true;
        return;
    }
    // Replaces the fixed 1/60 timing given in the descriptor, so the scene starts with variable
    // steps.
    SetTimestepVariable(true);
    // Cooking needs no start-up of its own here; the flag keeps the shut-down's order.
    m_bCookingInitialised = true;

    NxMaterialDesc defaultMaterial;
    defaultMaterial.restitution = 0.05f;
    defaultMaterial.staticFriction = 1.0f;
    defaultMaterial.dynamicFriction = 0.5f;
    // Index 0 is the SDK's default material, used by shapes that name none of their own.
    if (NxMaterial* material = m_pScene->getMaterialFromIndex(0))
        material->loadFromDesc(defaultMaterial);

    m_pScene->setUserTriggerReport(&GetPhysicsTriggerCallback());
    m_pScene->setUserContactReport(&GetPhysicsContactReport());
    m_pScene->setUserContactModify(&GetPhysicsContactModifier());
    m_pScene->setActorGroupPairFlags(static_cast<uint16_t>(m_nTerrainGroup), static_cast<uint16_t>(m_nObjectGroup),
                                     0x10006);
    m_pScene->setActorGroupPairFlags(static_cast<uint16_t>(m_nObjectGroup), static_cast<uint16_t>(m_nObjectGroup),
                                     0x10002);
    // Lists each pair of different groups from 0 to 3 once, lower number first. The order matters
    // because the weights 1 and 0 are not symmetric.
    const uint16_t dominancePairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (const auto& pair : dominancePairs)
        m_pScene->setDominanceGroupPair(pair[0], pair[1], 1.0f, 0.0f);
    BuildTerrain();
}

// The object loop ends only because RemoveObject shortens m_objects. Objects and explosions must
// go while the scene still exists.
C2PhysicsHandler::~C2PhysicsHandler()
{
    // Placed objects leave through their holders, which delete them; the others are deleted here.
    while (!m_objects.IsEmpty())
        RemoveObject(m_objects[m_objects.GetCount() - 1]);
    for (C2PhysicsObjectBase* object : m_pendingAdditions)
        delete object;
    m_pendingAdditions.Clear();
    // Only the pointers are dropped: placed objects waiting here already went with the loop above,
    // and a delete would free them twice.
    m_pendingRemovals.Clear();
    m_meshData.DeleteAll();
    m_meshData.Clear();
    for (C2PhysicsExplosion* explosion : m_explosions)
    {
        explosion->Release(m_pScene);
        delete explosion;
    }
    m_explosions.Clear();
    ReleaseMeshes();
    ReleaseSoldierEntries();
    if (m_pSDK != nullptr && m_pScene != nullptr)
        m_pSDK->releaseScene(*m_pScene);
    m_pScene = nullptr;
    m_bCookingInitialised = false;
    // The SDK reports through m_outputStream, a member, so it has to be released in this body,
    // before the members are destroyed.
    NxReleasePhysicsSDK(m_pSDK);
    m_pSDK = nullptr;
}

float C2PhysicsHandler::GetParameter(int32_t index) const
{
    if (index >= 0 && index < 8)
        return m_pSDK != nullptr ? m_pSDK->getParameter(kPhysicsSdkParameters[index]) : -1.0f;
    switch (index)
    {
    case 8:
    {
        if (m_pScene == nullptr)
            return 0.0f;
        const NxVec3 g = m_pScene->getGravity();
        // Read from the scene rather than a stored flag, so a gravity multiplier of 0 also reads
        // as off.
        return (g.x != 0.0f || g.y != 0.0f || g.z != 0.0f) ? 1.0f : 0.0f;
    }
    case 9:
        return m_bVariableTimestep ? 1.0f : 0.0f;
    case 10:
        return m_vGravity.z * -0.10193679f;
    default:
        return -1.0f;
    }
}

void C2PhysicsHandler::SetParameter(int32_t index, float value)
{
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kParameterCount))
        return;
    if (index < 8)
    {
        if (m_pSDK != nullptr)
            m_pSDK->setParameter(kPhysicsSdkParameters[index], value);
        return;
    }
    switch (index)
    {
    case 8:
        // Only exactly 1 switches gravity on; 0.5 or 2 switches it off. m_vGravity keeps its value
        // meanwhile, so switching on restores the last multiplier.
        if (m_pScene != nullptr)
            m_pScene->setGravity(value == 1.0f ? m_vGravity : NxVec3(0.0f, 0.0f, 0.0f));
        break;
    case 9:
        SetTimestepVariable(value > 0.0f);
        break;
    case 10:
        // A value of 2 stores z = -19.62, which GetParameter turns back into about 2. The initial
        // -98.1 reads as about 10.
        m_vGravity.z = value * -9.81f;
        if (m_pScene != nullptr)
            m_pScene->setGravity(m_vGravity);
        break;
    default:
        break;
    }
}

void C2PhysicsHandler::SetTimestepVariable(bool variable)
{
    // Stored even without a scene, so that parameter 9 still answers with the chosen mode.
    m_bVariableTimestep = variable;
    if (m_pScene == nullptr)
        return;
    if (variable)
        m_pScene->setTiming(0.0f, 0, NX_TIMESTEP_VARIABLE);
    else
        m_pScene->setTiming(0.0125f, 8, NX_TIMESTEP_FIXED);
}

bool C2PhysicsHandler::SetDebugRender(bool enabled)
{
    // Setting the current value again stops here, so the empty debug command goes out once per
    // switch-off.
    if (enabled == m_bDebugRender)
        return m_bDebugRender;
    if (!enabled && m_pLink != nullptr)
        m_pLink->PostEmptyDebugData();
    const bool previous = m_bDebugRender;
    m_bDebugRender = enabled;
    return previous;
}

void C2PhysicsHandler::C2PhysicsOutputStream::reportError(int32_t code, const char* message, const char* file,
                                                           int32_t line)
{
    // Code 204 is still written as an error, 205 as info.
    const char16_t* format = code > 204 ? u"Physics Info in %s at line %d: %s" : u"Physics Error in %s at line %d: %s";
    PhysicsWriteLine(FormatText(C2String(format), C2String(file != nullptr ? file : ""), line,
                                C2String(message != nullptr ? message : "")));
}

int32_t C2PhysicsHandler::C2PhysicsOutputStream::reportAssertViolation(const char* message, const char* file,
                                                                        int32_t line)
{
    PhysicsWriteLine(FormatText(C2String(u"Physics Assert hit in %s at line %d: %s"),
                                C2String(file != nullptr ? file : ""), line,
                                C2String(message != nullptr ? message : "")));
    // Zero tells the SDK to continue after the assert.
    return 0;
}

void C2PhysicsHandler::C2PhysicsOutputStream::print(const char* /*message*/)
{
}
