/*
 * Turns the group pairs of one DXF entity into a DxfEntity and prints such an entity as text.
 * ReadDxfEntity wraps reader and entity in a short-lived EntityGroups, whose ReadBody pulls pairs
 * and hands each to Take, which picks the field by entity type and group code. POLYLINE then
 * continues through its VERTEX and SEQEND records, and CheckCounts compares the coordinate lists
 * last, once nothing more can arrive. The reader is left on the group 0 that stopped the reading,
 * so the caller must look at that pair before it reads another.
 */
#include "ground/dxfentity.h"

#include <cmath>
#include <numbers>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "ground/dxfgroupreader.h"

namespace {

using common::CFormat;

// Serves both directions, name to type and type to name, so a new entity type needs a row here as
// well as a case in Take.
constexpr struct {
    const char* name;
    DxfEntityType type;
} kEntityNames[] = {
    {"LINE", DxfEntityType::Line},
    {"CIRCLE", DxfEntityType::Circle},
    {"ARC", DxfEntityType::Arc},
    {"ELLIPSE", DxfEntityType::Ellipse},
    {"LWPOLYLINE", DxfEntityType::LwPolyline},
    {"POLYLINE", DxfEntityType::Polyline},
    {"MLINE", DxfEntityType::MLine},
    {"TEXT", DxfEntityType::Text},
    {"MTEXT", DxfEntityType::MText},
};

// Hands out the table's own literal, so the pointer stays valid and can go straight into a %s
// format.
const char* TypeName(DxfEntityType type) {
    for (const auto& entry : kEntityNames)
        if (entry.type == type)
            return entry.name;
    return "";
}

double Value(const DxfGroupReader& reader) {
    return common::LeadingDouble(reader.sValue);
}

/// Sets x, y or z of the point for the codes base, base + 10 and base + 20.
bool ReadCoordinate(const DxfGroupReader& reader, int base, Point3D& point) {
    // The three codes are ten apart: base 11 takes 11, 21 and 31. Any other code leaves the point
    // untouched and gives false, which lets callers chain the next test.
    if (reader.iCode == base)
        point.x = Value(reader);
    else if (reader.iCode == base + 10)
        point.y = Value(reader);
    else if (reader.iCode == base + 20)
        point.z = Value(reader);
    else
        return false;
    return true;
}

/// The groups of the entity and its sub-entities, up to the group 0 that ends it.
class EntityGroups {
public:
    // Keeps references only, so reader and entity must outlive the object. The state flags are
    // never reset, hence one object per entity.
    EntityGroups(DxfGroupReader& reader, DxfEntity& entity) : m_reader(reader), m_entity(entity) {}

    // The entity's own groups come first, because only the group 0 after them shows whether
    // vertices follow. A 0 from any step means that a message has already been shown.
    int Read() {
        if (!ReadBody())
            return 0;
        if (m_entity.type == DxfEntityType::Polyline && !ReadVertices())
            return 0;
        return CheckCounts();
    }

private:
    /// Reads groups until the next group 0, each handed to Take.
    int ReadBody() {
        for (;;) {
            if (!m_reader.ReadGroupPair())
                return 0;
            // The pair is not consumed: ReadVertices tests it next, or the caller takes it as the
            // start of the following entity.
            if (m_reader.iCode == 0)
                return 1;
            if (!Take())
                return 0;
        }
    }

    /// POLYLINE: the VERTEX entities up to SEQEND, whose groups end the entity. A POLYLINE followed
    /// by neither has no vertices.
    int ReadVertices() {
        // Works on the group 0 that ReadBody stopped at, without reading a new pair first.
        if (!m_reader.Is(0, "VERTEX")) {
            if (m_reader.Is(0, "SEQEND"))
                return ReadBody();
            // The pair belongs to the next entity and stays current. All lists are empty, so
            // CheckCounts accepts the entity.
            return 1;
        }
        while (m_reader.Is(0, "VERTEX")) {
            m_inVertex = true;
            // Every vertex gets its bulge entry before its groups are read. TakeVertex can then
            // write to the last entry, and the list's length is the number of VERTEX records.
            m_entity.vBulges.push_back(0.0);
            // Counts records rather than coordinates, so vertices without any coordinates are
            // limited too. The 100000th passes, the 100001st stops the import of the entity.
            if (m_entity.vBulges.size() > kMaxDxfVertices)
                return TooManyVertices();
            if (!ReadBody())
                return 0;
        }
        if (!m_reader.Is(0, "SEQEND")) {
            KyrMessageBox(CFormat("Unexpected Command Sequence in DXF file, line %d\r\n%s, %s",
                                  m_reader.nLines, m_reader.sCode.c_str(), m_reader.sValue.c_str()));
            return 0;
        }
        m_inVertex = false;
        // SEQEND carries groups of its own, such as a layer, which must be read past but not
        // stored in the polyline.
        m_inSeqEnd = true;
        return ReadBody();
    }

    int TooManyVertices() {
        KyrMessageBox(
            CFormat("Too many vertices in %s entity, line %d", TypeName(m_entity.type), m_reader.nLines));
        return 0;
    }

    // Tests before adding, so a list never grows beyond kMaxDxfVertices entries.
    int Append(std::vector<double>& list) {
        if (list.size() >= kMaxDxfVertices)
            return TooManyVertices();
        list.push_back(Value(m_reader));
        return 1;
    }

    // Stores the current pair in the entity; codes that the type has no use for are dropped and
    // still count as success. Only a full vertex list gives 0.
    int Take() {
        DxfEntity& e = m_entity;
        const int code = m_reader.iCode;
        // Must come before the layer test: m_inVertex is false again by now, and SEQEND's group 8
        // would replace the polyline's layer.
        if (m_inSeqEnd)
            return 1;
        // A VERTEX has its own group 8. It falls through to TakeVertex, which ignores it, so the
        // layer given by the POLYLINE stands.
        if (code == 8 && !m_inVertex) {
            e.sLayer = m_reader.sValue;
            return 1;
        }
        switch (e.type) {
            case DxfEntityType::Line:
                if (!ReadCoordinate(m_reader, 10, e.first))
                    ReadCoordinate(m_reader, 11, e.second);
                break;
            case DxfEntityType::Circle:
            case DxfEntityType::Arc:
                if (!ReadCoordinate(m_reader, 10, e.first)) {
                    if (code == 40)
                        e.dRadius = Value(m_reader);
                    else if (code == 50 && e.type == DxfEntityType::Arc)
                        e.dStart = Value(m_reader);
                    else if (code == 51 && e.type == DxfEntityType::Arc)
                        e.dEnd = Value(m_reader);
                }
                break;
            case DxfEntityType::Ellipse:
                if (!ReadCoordinate(m_reader, 10, e.first) && !ReadCoordinate(m_reader, 11, e.second)) {
                    if (code == 40)
                        e.dRadius = Value(m_reader);
                    else if (code == 41)
                        e.dStart = Value(m_reader);
                    else if (code == 42)
                        e.dEnd = Value(m_reader);
                }
                break;
            case DxfEntityType::LwPolyline:
                return TakeLwPolyline(code);
            case DxfEntityType::Polyline:
                return m_inVertex ? TakeVertex(code) : TakePolyline(code);
            case DxfEntityType::MLine:
                return TakeMLine(code);
            case DxfEntityType::Text:
            case DxfEntityType::MText:
                TakeText(code);
                break;
        }
        return 1;
    }

    // Group 10 opens a new vertex, and the groups 20 and 42 after it belong to that vertex. The
    // bulge entry is added together with x, so vBulges and vX keep the same length; a 42 before
    // the first 10 is ignored.
    int TakeLwPolyline(int code) {
        DxfEntity& e = m_entity;
        if (code == 10) {
            e.vBulges.push_back(0.0);
            return Append(e.vX);
        }
        if (code == 20)
            return Append(e.vY);
        if (code == 38)
            e.dElevation = Value(m_reader);
        else if (code == 42 && !e.vBulges.empty())
            e.vBulges.back() = Value(m_reader);
        else if (code == 70)
            e.bClosed = (common::LeadingInt(m_reader.sValue) & 1) != 0;
        return 1;
    }

    // Handles the groups ahead of the first VERTEX. Group 30 is the elevation here, while inside a
    // VERTEX the same code goes to vZ.
    int TakePolyline(int code) {
        DxfEntity& e = m_entity;
        if (code == 30) {
            e.dElevation = Value(m_reader);
        } else if (code == 70) {
            // Group 70 is a sum of bits: 9 = 8 + 1 sets both flags, 8 sets only b3dPolyline.
            const int flags = common::LeadingInt(m_reader.sValue);
            e.bClosed = (flags & 1) != 0;
            e.b3dPolyline = (flags & 8) != 0;
        }
        return 1;
    }

    /// The coordinate lists of the group codes base, base + 10 and base + 20 (x, y, z), else null.
    std::vector<double>* CoordinateList(int code, int base) {
        DxfEntity& e = m_entity;
        if (code == base)
            return &e.vX;
        if (code == base + 10)
            return &e.vY;
        if (code == base + 20)
            return &e.vZ;
        return nullptr;
    }

    int TakeVertex(int code) {
        if (std::vector<double>* list = CoordinateList(code, 10))
            return Append(*list);
        if (code == 42)
            m_entity.vBulges.back() = Value(m_reader);
        return 1;
    }

    int TakeMLine(int code) {
        DxfEntity& e = m_entity;
        // The start point (10, 20, 30) is the first vertex again; it is kept apart and used only by
        // an MLINE that lists no vertices.
        if (ReadCoordinate(m_reader, 10, e.first)) {
            // Remembers that a start point was given, since first alone cannot tell a start at the
            // origin from a missing one.
            m_mlineStart = true;
            return 1;
        }
        if (std::vector<double>* list = CoordinateList(code, 11))
            return Append(*list);
        return 1;
    }

    void TakeText(int code) {
        DxfEntity& e = m_entity;
        if (ReadCoordinate(m_reader, 10, e.first) || ReadCoordinate(m_reader, 11, e.second))
            return;
        if (code == 1) {
            // A long MTEXT arrives as several groups 3 and a closing group 1: "AB", "CD", then
            // "EF" gives "ABCDEF". For TEXT m_chunks stays empty, so the value stands alone.
            e.sText = m_chunks + m_reader.sValue;
        } else if (code == 3 && e.type == DxfEntityType::MText) {
            m_chunks += m_reader.sValue;
        } else if (code == 40) {
            e.dRadius = Value(m_reader);
        } else if (code == 50) {
            e.dRotation = Value(m_reader);
            if (e.type == DxfEntityType::MText)
                e.second = Point3D(std::cos(e.dRotation), std::sin(e.dRotation), 0.0);
        }
    }

    int CountMismatch(const char* entity, const char* axes) {
        KyrMessageBox(CFormat("Inalid data for %s\r\nDifferent number of %s coordinates.", entity, axes));
        return 0;
    }

    // The lists fill independently, one value per group, so only equal lengths let index i mean
    // the same vertex in each. Three x and two y values are refused.
    int CheckCounts() {
        DxfEntity& e = m_entity;
        switch (e.type) {
            case DxfEntityType::LwPolyline:
                if (e.vX.size() != e.vY.size())
                    return CountMismatch("LWPOLYLINE", "x and y");
                break;
            case DxfEntityType::Polyline:
                // The bulge count stands for the VERTEX records: two records of which one lacks
                // both x and y give 1, 1 and 2, and are refused. vZ is not compared, as vertices
                // may leave z to the elevation.
                if (e.vX.size() != e.vY.size() || e.vX.size() != e.vBulges.size())
                    return CountMismatch("MLINE", "x and y");
                break;
            case DxfEntityType::MLine:
                // Has to run before the comparisons, which then see one entry in each list. An
                // MLINE with neither vertices nor start point stays empty.
                if (e.vX.empty() && e.vY.empty() && e.vZ.empty() && m_mlineStart) {
                    e.vX.push_back(e.first.x);
                    e.vY.push_back(e.first.y);
                    e.vZ.push_back(e.first.z);
                }
                if (e.vX.size() != e.vY.size())
                    return CountMismatch("MLINE", "x and y");
                if (e.vX.size() != e.vZ.size())
                    return CountMismatch("MLINE", "x and z");
                break;
            default:
                break;
        }
        return 1;
    }

    DxfGroupReader& m_reader;
    DxfEntity& m_entity;
    bool m_inVertex = false;
    bool m_inSeqEnd = false;
    bool m_mlineStart = false;
    std::string m_chunks;
};

}  // namespace

// The match is exact, including case.
std::optional<DxfEntityType> DxfEntityTypeByName(std::string_view name) {
    for (const auto& entry : kEntityNames)
        if (name == entry.name)
            return entry.type;
    return std::nullopt;
}

// Replaces the member defaults that do not suit the type. An ELLIPSE without groups 41 and 42 runs
// from 0 to 2π, a full ellipse, where the general dEnd of 1 would leave a short arc.
DxfEntity::DxfEntity(DxfEntityType entityType) : type(entityType) {
    switch (type) {
        case DxfEntityType::Line:
            second = Point3D(1.0, 1.0, 1.0);
            break;
        case DxfEntityType::Ellipse:
            dEnd = 2.0 * std::numbers::pi;
            break;
        case DxfEntityType::MText:
            second = Point3D(1.0, 0.0, 0.0);
            break;
        default:
            break;
    }
}

int ReadDxfEntity(DxfGroupReader& reader, DxfEntity& entity) {
    return EntityGroups(reader, entity).Read();
}

// Formats the stored values without converting them; layer, flags and bulges are not shown.
std::string DescribeDxfEntity(const DxfEntity& e) {
    std::string text;
    switch (e.type) {
        case DxfEntityType::Line:
            text = "Line\r\n" +
                   CFormat("\r\n   x1 = %.4f, y1 = %.4f, z1 = %.4f", e.first.x, e.first.y, e.first.z) +
                   CFormat("\r\n   x2 = %.4f, y2 = %.4f, z2 = %.4f", e.second.x, e.second.y, e.second.z);
            break;
        case DxfEntityType::Circle:
            text = "Circle\r\n" +
                   CFormat("\r\n   xc = %.4f, yc = %.4f, zc = %.4f", e.first.x, e.first.y, e.first.z) +
                   CFormat("\r\n   radius = %.4f", e.dRadius);
            break;
        case DxfEntityType::Arc:
            text = "Arc\r\n" +
                   CFormat("\r\n   xc = %.4f, yc = %.4f, yc = %.4f", e.first.x, e.first.y, e.first.z) +
                   CFormat("\r\n   radius = %.4f, phi1 = %.4f Deg, phi2 = %.4f Deg", e.dRadius, e.dStart,
                           e.dEnd);
            break;
        case DxfEntityType::Ellipse:
            text = "Ellipse\r\n" +
                   CFormat("\r\n   xc = %.4f, yc = %.4f, zc = %.4f", e.first.x, e.first.y, e.first.z) +
                   CFormat("\r\n   xa = %.4f, ya = %.4f, za = %.4f", e.second.x, e.second.y, e.second.z);
            break;
        case DxfEntityType::LwPolyline:
            text = "Polyline\r\n";
            // Stops at the shorter list, so an entity whose lists differ in length can be printed
            // too.
            for (std::size_t i = 0; i < e.vX.size() && i < e.vY.size(); ++i)
                text += CFormat("\r\n   x = %.4f, y = %.4f", e.vX[i], e.vY[i]);
            break;
        case DxfEntityType::Polyline:
        case DxfEntityType::MLine: {
            text = "MLine\r\n";
            // With four x values and no z, every vertex shows the common elevation; z values are
            // used only when each vertex has one.
            const bool ownZ = e.vZ.size() == e.vX.size();
            for (std::size_t i = 0; i < e.vX.size() && i < e.vY.size(); ++i)
                text +=
                    ownZ ? CFormat("\r\n   x = %.4f, y = %.4f, z = %.4f", e.vX[i], e.vY[i], e.vZ[i])
                         : CFormat("\r\n   x = %.4f, y = %.4f, elev = %.4f", e.vX[i], e.vY[i], e.dElevation);
            break;
        }
        case DxfEntityType::Text:
            text = CFormat("TEXT: %s\r\n", e.sText.c_str()) +
                   CFormat("\r\n   x = %.4f, y = %.4f, z = %.4f", e.first.x, e.first.y, e.first.z) +
                   CFormat("\r\n   x1 = %.4f, y1 = %.4f, z1 = %.4f", e.second.x, e.second.y, e.second.z);
            break;
        case DxfEntityType::MText:
            text = CFormat("TEXT: %s\r\n", e.sText.c_str()) +
                   CFormat("\r\n   x = %.4f, y = %.4f, z = %.4f", e.first.x, e.first.y, e.first.z) +
                   CFormat("\r\n   dx = %.4f, dy = %.4f, dz = %.4f", e.second.x, e.second.y, e.second.z);
            break;
    }
    return text;
}
