/*
 * Stores and loads an emitter's parameter list as the node's base data, a count, then each
 * parameter's kind id followed by its own data. The kind id comes first because loading needs it
 * to create the object that reads the rest. Loading replaces the parameters already held, and the
 * set deletes them when it is destroyed.
 */
#include "render/effects/CParamsData.h"

#include "foundation/C2Archive.h"
#include "render/effects/CParamBase.h"

CParamsData::CParamsData(CEffect* owner) : CPSNode(PSNODE_PARAMS, owner) {}

CParamsData::~CParamsData()
{
    DeleteParams();
}

void CParamsData::DeleteParams()
{
    m_Params.DeleteAll();
}

bool CParamsData::Serialize(C2Archive& archive)
{
    SerializeBase(archive);
    if (archive.GetVersion() < kVersionNoLeadingValue)
    {
        uint32_t unused = 0;
        if (archive.IsStoring())
            archive.WriteInt32(unused);
        else
            archive.ReadInt32(unused);
    }
    if (archive.IsStoring())
    {
        archive.WriteInt32(m_Params.GetCount());
        for (CParamBase* param : m_Params)
        {
            archive.WriteInt32(param->GetKind());
            param->Serialize(archive);
        }
        return true;
    }

    DeleteParams();
    int32_t count = 0;
    archive.ReadInt32(count);
    // Every parameter takes at least its kind id.
    if (archive.HasOverrun() || !archive.CanRead(count, sizeof(int32_t)))
    {
        archive.SetOverrun();
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t kind = PARAM_NONE;
        archive.ReadInt32(kind);
        CParamBase* param = CParamBase::Create(kind);
        if (param == nullptr)
            return false;
        // The parameter joins the set before its data is read, so if that read fails the set
        // already owns it and DeleteParams will free it with the others.
        m_Params.Add(param);
        if (!param->Serialize(archive) || archive.HasOverrun())
            return false;
    }
    return true;
}

bool CParamsData::IsValid() const
{
    return true;
}

void CParamsData::Scale(float factor)
{
    for (CParamBase* param : m_Params)
        param->Scale(factor);
}
