#include "render/environment/CGrass.h"

#include "foundation/C2Archive.h"
#include "foundation/C2ArchiveSectionLog.h"
#include "render/environment/TerrainVersions.h"
#include "render/models/C2Model.h"

void CGrass::SDensityMap::FreeCells()
{
    delete[] Cells;
    Cells = nullptr;
}

CGrass::SGrassElement::~SGrassElement()
{
    delete Model;
}

CGrass::CGrass()
{
    Clear();
}

CGrass::~CGrass()
{
    Clear();
}

void CGrass::Clear()
{
    Elements.DeleteAll();
    Elements.Clear();
    Enabled = false;
}

bool CGrass::Serialize(C2Archive& archive)
{
    C2ArchiveSectionMark mark(archive, "grass");
    const uint32_t version = archive.GetVersion();
    if (archive.IsStoring())
    {
        archive.WriteBool(Enabled);
        archive.WriteInt32(Elements.GetCount());
        for (int32_t i = 0; i < Elements.GetCount(); ++i)
        {
            C2ArchiveSectionMark elementMark(archive, "grass.element", i);
            SGrassElement& element = *Elements[i];
            if (element.Model)
                element.Model->SerializeMeshGroups(archive);
            else
            {
                C2Model empty;
                empty.SerializeMeshGroups(archive);
            }
            const SDensityMap& map = element.DensityMap;
            archive.WriteInt32(map.Width);
            archive.WriteInt32(map.Height);
            if (map.Width > 0 && map.Height > 0)
            {
                // A map sized by hand without cells still writes as many as its size announces.
                const int64_t n = static_cast<int64_t>(map.Width) * map.Height;
                const SDensityCell none;
                for (int64_t c = 0; c < n; ++c)
                {
                    const SDensityCell& cell = map.Cells ? map.Cells[c] : none;
                    archive.WriteFloat(cell.density);
                    if (version >= TerrainVersion::kGrassScale)
                        archive.WriteFloat(cell.scale);
                }
            }
            archive.WriteInt32(element.Positions.GetCount());
            for (const D3DXVECTOR2& p : element.Positions)
                archive.WriteVector2(p);
        }
        return true;
    }

    Clear();
    bool enabled = false;
    int32_t count = 0;
    archive.ReadBool(enabled);
    archive.ReadInt32(count);
    // Each element holds at least its mesh-group record's flag, W, H and P.
    if (archive.HasOverrun() || !archive.CanRead(count, 13))
    {
        archive.SetOverrun();
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        auto* element = new SGrassElement();
        Elements.Add(element);
        if (!LoadElement(archive, *element, i))
        {
            Clear();
            archive.SetOverrun();
            return false;
        }
    }
    Enabled = enabled;
    return true;
}

bool CGrass::LoadElement(C2Archive& archive, SGrassElement& element, int32_t index)
{
    C2ArchiveSectionMark mark(archive, "grass.element", index);
    element.Model = new C2Model();
    element.Model->RemoveAttachedEffects();
    if (!element.Model->SerializeMeshGroups(archive))
        return false;
    element.Model->SetRenderFlag(0);

    SDensityMap& map = element.DensityMap;
    map.FreeCells();
    int32_t width = 0, height = 0;
    archive.ReadInt32(width);
    archive.ReadInt32(height);
    if (archive.HasOverrun())
        return false;
    map.Width = width;
    map.Height = height;
    if (width > 0 && height > 0)
    {
        const bool withScale = archive.GetVersion() >= TerrainVersion::kGrassScale;
        const int64_t cells = static_cast<int64_t>(width) * height;
        if (!archive.CanRead(cells, withScale ? 8 : 4))
        {
            archive.SetOverrun();
            return false;
        }
        map.Cells = new SDensityCell[static_cast<size_t>(cells)];
        for (int64_t c = 0; c < cells; ++c)
        {
            archive.ReadFloat(map.Cells[c].density);
            // Older files carry density only: their instances keep their size.
            if (withScale)
                archive.ReadFloat(map.Cells[c].scale);
        }
    }
    int32_t positions = 0;
    archive.ReadInt32(positions);
    if (archive.HasOverrun() || !archive.CanRead(positions, 8))
    {
        archive.SetOverrun();
        return false;
    }
    for (int32_t j = 0; j < positions; ++j)
    {
        D3DXVECTOR2 p(0.0f, 0.0f);
        archive.ReadVector2(p);
        element.Positions.Add(p);
    }
    return !archive.HasOverrun();
}
