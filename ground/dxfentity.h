#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/point3d.h"

class DxfGroupReader;

/// The entity types the DXF import turns into elements.
enum class DxfEntityType { Line, Circle, Arc, Ellipse, LwPolyline, Polyline, MLine, Text, MText };

/// The type of an entity name ("LINE" ...); none for the types the import passes over.
std::optional<DxfEntityType> DxfEntityTypeByName(std::string_view name);

/// Most vertices one entity may have (and most points its curve may become).
inline constexpr std::size_t kMaxDxfVertices = 100000;

/// One entity's groups as read, in drawing units; each field holds its group's default until the
/// group is read.
struct DxfEntity {
    DxfEntityType type = DxfEntityType::Line;
    std::string sLayer = "LAYER_0";  ///< group 8
    /// LINE start; CIRCLE, ARC and ELLIPSE centre; TEXT and MTEXT insertion point; MLINE start.
    Point3D first;
    /// LINE end (1, 1, 1); ELLIPSE major axis end relative to the centre (0, 0, 0); TEXT alignment
    /// point (0, 0, 0); MTEXT direction (1, 0, 0).
    Point3D second;
    double dRadius = 1.0;     ///< CIRCLE and ARC radius; ELLIPSE minor-to-major ratio; text height
    double dStart = 0.0;      ///< ARC start angle (degrees); ELLIPSE start parameter (radians)
    double dEnd = 1.0;        ///< ARC end angle (degrees, 1); ELLIPSE end parameter (2π)
    double dRotation = 0.0;   ///< TEXT rotation (degrees)
    double dElevation = 0.0;  ///< LWPOLYLINE group 38, POLYLINE group 30
    /// Vertices of LWPOLYLINE, POLYLINE and MLINE, one list per axis as the groups came.
    std::vector<double> vX;
    std::vector<double> vY;
    std::vector<double> vZ;
    /// Bulge of each vertex (0 where it has none), LWPOLYLINE and POLYLINE.
    std::vector<double> vBulges;
    bool bClosed = false;      ///< LWPOLYLINE and POLYLINE flag 1 of group 70
    bool b3dPolyline = false;  ///< POLYLINE flag 8 of group 70
    std::string sText;         ///< TEXT group 1; MTEXT groups 3 followed by group 1

    /// Starts an entity of the type with every default.
    explicit DxfEntity(DxfEntityType entityType = DxfEntityType::Line);
};

/// Reads the groups of one entity after its type pair, up to the next group 0, which stays the
/// reader's current pair; a POLYLINE takes its VERTEX entities and SEQEND along. 1 when read; 0
/// after a message (end of file, a damaged group, coordinate lists that disagree, too many vertices).
int ReadDxfEntity(DxfGroupReader& reader, DxfEntity& entity);

/// The entity's values as the import's "show entities" message gives them.
std::string DescribeDxfEntity(const DxfEntity& entity);
