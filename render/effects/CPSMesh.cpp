#include "render/effects/CPSMesh.h"

#include "foundation/BaseDirectory.h"
#include "foundation/PathUtils.h"
#include "render/effects/CEffect.h"
#include "render/effects/CPSNode.h"
#include "render/effects/CResourceData.h"
#include "render/models/C2Model.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"

CPSMesh::~CPSMesh()
{
    DeleteModels();
}

void CPSMesh::DeleteModels()
{
    for (C2Model* model : m_models)
        if (model)
            model->Release();
    m_models.DeleteAll();
}

void CPSMesh::Create(const CPSMeshData& data)
{
    DeleteModels();
    {
        // Effect models load in their plain form: the reader's project switch
        // is off while they load and back as it was afterwards.
        const bool savedSwitch = g_bEditorData;
        g_bEditorData = false;
        const C2String folder = m_pEffect && m_pEffect->GetFolder().GetLength() > 0 ? m_pEffect->GetFolder()
                                                                                     : GetThreadDirectory();
        for (const C2String& name : data.m_ModelNames)
        {
            // Names come from effect files: none may leave the game's folders.
            if (!IsSafeGamePath(name))
                continue;
            auto* model = new C2Model();
            if (model->Load(folder + name) < 0)
            {
                model->Release();
                delete model;
                continue;
            }
            // Mesh particles fade through their instances' transparency.
            if (C2MeshGroup* group = model->GetMeshGroup())
                for (int32_t i = 0; i < group->GetMeshCount(); ++i)
                    if (C2Mesh* mesh = group->GetMesh(i))
                        mesh->m_bEffectMesh = true;
            m_models.Add(model);
        }
        g_bEditorData = savedSwitch;
    }
    m_bGround = data.m_bGround;
    m_nAlignment = static_cast<uint32_t>(data.m_nAlignment);
    m_vFirst = data.m_vFirst;
    m_vSecond = data.m_vSecond;
}

void CPSMesh::ClearInstances()
{
    for (C2Model* model : m_models)
        if (model)
            model->ClearInstances();
}
