#pragma once
// The units of a machine's current map as two copies of a game compare them:
// id, type, owner user, place (x, y), hit points and death, sorted by id.
// One line per unit, so that a copy in another process can write its dump
// into a results file and the test read it back.
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/units/CUnitProperties.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace unitdump
{
struct SUnitState
{
    uint32_t id = 0;
    std::string type;
    uint32_t owner = 0; // the user whose hero or companion it is, 0 for none
    float x = 0.0f;
    float y = 0.0f;
    float hitPoints = 0.0f;
    bool dead = false;
};

inline std::string NarrowName(const C2String& text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        const char16_t unit = text.GetAt(i);
        // A name with a blank would split the line.
        out.push_back(unit > 0x20 && unit < 0x7F ? static_cast<char>(unit) : '_');
    }
    return out.empty() ? std::string("-") : out;
}

// The entity manager lists its soldiers (heroes among them) by id.
inline std::vector<SUnitState> DumpUnits(const CEntityManager& entities, CClientGameControl* control)
{
    std::vector<SUnitState> units;
    for (const auto& entry : entities.GetSoldiers())
    {
        CSoldier* unit = entry.second;
        SUnitState state;
        state.id = entry.first;
        const CUnitProperties* properties = unit->GetUnitProperties();
        state.type = NarrowName(properties != nullptr ? properties->name : C2String());
        state.owner = control != nullptr ? control->FindUserIdByHero(entry.first) : 0;
        state.x = unit->GetPosition().x;
        state.y = unit->GetPosition().y;
        state.hitPoints = unit->GetHealth();
        state.dead = !unit->IsAlive();
        units.push_back(state);
    }
    return units;
}

// "unit <id> <type> <owner> <x> <y> <hit points> <dead>", places to 0.001.
inline std::string FormatUnit(const SUnitState& unit)
{
    char line[256];
    std::snprintf(line, sizeof(line), "unit %u %s %u %.3f %.3f %.3f %d", unit.id, unit.type.c_str(), unit.owner,
                  static_cast<double>(unit.x), static_cast<double>(unit.y), static_cast<double>(unit.hitPoints),
                  unit.dead ? 1 : 0);
    return line;
}

inline std::string FormatUnits(const std::vector<SUnitState>& units)
{
    std::string text;
    for (const SUnitState& unit : units)
        text += FormatUnit(unit) + "\n";
    return text;
}

// A line FormatUnit wrote; false for any other line.
inline bool ParseUnit(const std::string& line, SUnitState& unit)
{
    std::istringstream in(line);
    std::string word;
    int dead = 0;
    if (!(in >> word) || word != "unit")
        return false;
    if (!(in >> unit.id >> unit.type >> unit.owner >> unit.x >> unit.y >> unit.hitPoints >> dead))
        return false;
    unit.dead = dead != 0;
    return true;
}

// Empty when the two dumps agree: the same ids, types, owners, deaths and hit
// points, places within the tolerance; else what differs first. Each copy
// clears the bodies its own hero no longer sees, so a dead unit that only one
// dump lists is no difference; every living unit must be in both.
inline std::string FirstDifference(const std::vector<SUnitState>& a, const std::vector<SUnitState>& b,
                                   float tolerance = 0.05f)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size())
    {
        if (j == b.size() || (i < a.size() && a[i].id < b[j].id))
        {
            if (!a[i].dead)
                return "only the first dump holds\n  " + FormatUnit(a[i]);
            ++i;
            continue;
        }
        if (i == a.size() || b[j].id < a[i].id)
        {
            if (!b[j].dead)
                return "only the second dump holds\n  " + FormatUnit(b[j]);
            ++j;
            continue;
        }
        const SUnitState& u = a[i++];
        const SUnitState& v = b[j++];
        const bool same = u.type == v.type && u.owner == v.owner && u.dead == v.dead && u.hitPoints == v.hitPoints &&
                          std::fabs(u.x - v.x) <= tolerance && std::fabs(u.y - v.y) <= tolerance;
        if (!same)
            return "first difference:\n  " + FormatUnit(u) + "\n  " + FormatUnit(v);
    }
    return {};
}
} // namespace unitdump
