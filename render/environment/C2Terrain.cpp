#include "render/environment/C2Terrain.h"

#include "physics/C2PhysicsObjectBase.h"
#include "render/device/resources/CGFXResource.h"
#include "render/models/C2Model.h"

#include <utility>

C2Terrain::~C2Terrain()
{
    Clear();
}

C2Model* C2Terrain::GetModel(int32_t index) const
{
    return index >= 0 && index < m_models.GetCount() ? m_models[index] : nullptr;
}

void C2Terrain::Clear()
{
    m_models.DeleteAll();
    delete m_pPhysicsObject;
    m_pPhysicsObject = nullptr;
    delete m_pHeightMap;
    m_pHeightMap = nullptr;
}

void C2Terrain::ExtractGameModels(A2Array<C2Model*>& models)
{
    A2Array<C2Model*> kept;
    for (C2Model* model : m_models)
    {
        C2Model* extracted = model->ExtractGameInstances();
        if (extracted)
            models.Add(extracted);
        if (extracted != model)
            kept.Add(model);
    }
    m_models = kept;
}

C2PhysicsObjectBase* C2Terrain::TakePhysicsObject()
{
    return std::exchange(m_pPhysicsObject, nullptr);
}

void C2Terrain::SetPhysicsObject(C2PhysicsObjectBase* object)
{
    if (object != m_pPhysicsObject)
        delete m_pPhysicsObject;
    m_pPhysicsObject = object;
}

void C2Terrain::SetHeightMapTexture(CGFXTexture2D* texture)
{
    if (texture != m_pHeightMap)
        delete m_pHeightMap;
    m_pHeightMap = texture;
}
