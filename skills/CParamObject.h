#pragma once
// The common base of the objects that skill files describe: lets a holder of
// mixed definitions delete each through one pointer type.
class CParamObject
{
public:
    CParamObject() = default;
    CParamObject(const CParamObject&) = default;
    CParamObject& operator=(const CParamObject&) = default;
    virtual ~CParamObject() = default;
};
