/*
 * Turns one DXF entity into at most one model element and appends it to the import's result.
 * MakeDxfElements scales the entity to metres, takes off the centring offset and turns arcs,
 * ellipses and bulges into point lists; on a conductor layer, Buried and Line bring shapes drawn
 * at or above ground down to the burial depth. A Builder made for that one call picks the element
 * class and fills in its parameters in feet. Its shapes all end in Make, which creates the
 * element, checks it and either keeps it or counts it as dropped.
 */
#include "ground/dxfimportelements.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "common/ansitext.h"
#include "common/lengthunits.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge03.h"
#include "elements/grd_ge10.h"
#include "elements/grd_ge11.h"
#include "elements/grd_ge12.h"
#include "ground/dxfcurves.h"
#include "ground/dxfentity.h"
#include "platform/api/geometrytypes.h"
#include "solver/elementtype.h"

// Defined here because the header only forward-declares Electrode, and destroying the owned
// elements needs the complete type.
DxfImportedElements::DxfImportedElements() = default;
DxfImportedElements::~DxfImportedElements() = default;
DxfImportedElements::DxfImportedElements(DxfImportedElements&&) noexcept = default;
DxfImportedElements& DxfImportedElements::operator=(DxfImportedElements&&) noexcept = default;

namespace {

/// Leading values of a polygonal line that the import keeps from the class defaults (line type,
/// width, mode, colours, arrow), and their defaults for a class that has fewer.
constexpr double kPolygonalLineHead[] = {1, 1, 1, -1, -1, -2};

double Feet(double metres) {
    return metres * kFeetPerMetre;
}

/// Builds the elements of one entity.
class Builder {
public:
    // Keeps references only, so the context and the result must outlive the builder.
    Builder(const DxfImportContext& context, DxfImportedElements& out) : m_c(context), m_out(out) {}

    // The offsets are in metres, so they come off after the scaling: with scale 0.0254 and offsetX
    // 1, x = 100 becomes 2.54 - 1 = 1.54. z has no offset, which keeps ground level at 0.
    Point3D Scaled(const Point3D& p) const {
        return {m_c.scale * p.x - m_c.offsetX, m_c.scale * p.y - m_c.offsetY, m_c.scale * p.z};
    }
    /// z of a conductor entity at or above ground becomes the burial depth.
    double Buried(double z) const { return m_c.conductorLayer && z >= 0.0 ? -m_c.burialDepth : z; }

    void Line(Point3D a, Point3D b) {
        if (!m_c.conductorLayer) {
            PolygonalLine({a, b});
            return;
        }
        const double higher = std::max(a.z, b.z);
        // Both ends move by the same amount, so length and slope survive and the higher end comes
        // to rest at the burial depth. With z of 1 and -2 and a depth of 0.4572 the shift is
        // 1.4572, giving -0.4572 and -3.4572. Burying each end by itself would change the slope.
        if (higher >= 0.0) {
            a.z -= higher + m_c.burialDepth;
            b.z -= higher + m_c.burialDepth;
        }
        const double dz = std::fabs(a.z - b.z);
        const double dxy = std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
        // A rod needs a drop of over 100 times the horizontal extent: 3 m down and 0.02 m sideways
        // passes (3 > 2), 0.05 m sideways does not (3 < 5) and gives a slant conductor. Two equal
        // points fail both strict tests and also end up there.
        if (dz > 100.0 * dxy) {
            const double top = std::max(a.z, b.z);
            const double bottom = std::min(a.z, b.z);
            Make(GRD_GE03::kType, [&](std::vector<double>& p) {
                using Rod = GRD_GE03::Param;
                // The class default has to be read before assign wipes the list.
                const double connector = p.size() > Rod::kConnector ? p[Rod::kConnector] : 1.0;
                p.assign(Rod::kCount, 0.0);
                p[Rod::kX] = Feet(a.x);
                p[Rod::kY] = Feet(a.y);
                p[Rod::kDepth] = Feet(-top);
                p[Rod::kLength] = Feet(top - bottom);
                p[Rod::kConnector] = connector;
            });
        } else if (dxy > 100.0 * dz) {
            Make(GRD_GE02::kType, [&](std::vector<double>& p) {
                // One depth serves the whole conductor, that of `a`; the test above keeps `b`
                // within a hundredth of the horizontal extent of it.
                p = GRD_GE02::ParametersBetween(Feet(a.x), Feet(a.y), Feet(b.x), Feet(b.y), Feet(-a.z));
            });
        } else {
            Make(GRD_GE10::kType, [&](std::vector<double>& p) {
                p = GRD_GE10::ParametersBetween(a * kFeetPerMetre, b * kFeetPerMetre);
            });
        }
    }

    void Circle(Point3D centre, double radius) {
        const double r = std::fabs(radius);
        if (m_c.conductorLayer) {
            centre.z = Buried(centre.z);
            Make(GRD_GE12::kType, [&](std::vector<double>& p) {
                using Ring = GRD_GE12::Param;
                p.assign(Ring::kCount, 0.0);
                p[Ring::kRadius] = Feet(r);
                p[Ring::kCentreX] = Feet(centre.x);
                p[Ring::kCentreY] = Feet(centre.y);
                p[Ring::kDepth] = Feet(-centre.z);
            });
            return;
        }
        Make(ElementType::kCylinder, [&](std::vector<double>& p) {
            // The list is only ever lengthened, so entries not set below keep their class
            // defaults.
            if (p.size() < 18)
                p.resize(18, 0.0);
            p[0] = Feet(r);
            p[1] = Feet(centre.x);
            p[2] = Feet(centre.y);
            p[3] = Feet(centre.z);
            p[4] = 0.0;  // height
            p[6] = Feet(r);
        });
    }

    /// A polyline conductor on a conductor layer, else a polygonal line.
    void Polyline(const std::vector<Point3D>& points) {
        if (points.size() < 2)
            return;
        if (m_c.conductorLayer)
            PolylineConductor(points);
        else
            PolygonalLine(points);
    }

    // The angle comes in tenths of a degree, so 455 is stored as 45.5. The text travels as the
    // element's name, not as a parameter, and Make would leave the class's own name in place for
    // an empty one, so empty text stops here.
    void Text(const Point3D& position, const std::string& value, double height, int tenths) {
        const std::string text = DxfAnnotationText(value);
        if (text.empty())
            return;
        Make(
            ElementType::kAnnotationText,
            [&](std::vector<double>& p) {
                p = {Feet(position.x),
                     Feet(position.y),
                     Feet(position.z),
                     Feet(height),
                     tenths * 0.1,
                     1.0,  // bold
                     0.0,  // not italic
                     0.0,  // not underlined
                     0.0,  // Arial
                     1.0,  // shown in the plan view
                     static_cast<double>(platform::Rgb(0, 0, 255))};
            },
            text);
    }

private:
    // Only x and y of each point are stored; the conductor has a single depth, taken from its
    // first point.
    void PolylineConductor(const std::vector<Point3D>& points) {
        Make(GRD_GE11::kType, [&](std::vector<double>& p) {
            using Layout = GRD_GE11::Param;
            // The values after the vertices (equivalent radius and resistance) keep their defaults.
            std::vector<double> tail;
            if (!p.empty()) {
                // The default list's own vertex count tells where its vertices end. It is rounded
                // and clamped so that no negative or huge value reaches the unsigned cast. With a
                // count of 2, the tail starts 4 values after kVertices.
                const double n = std::clamp(std::floor(p[Layout::kVertexCount] + 0.5), 0.0, 1e6);
                const std::size_t end = Layout::kVertices + 2 * static_cast<std::size_t>(n);
                if (p.size() > end)
                    tail.assign(p.begin() + static_cast<std::ptrdiff_t>(end), p.end());
            }
            // This drops the default vertices and whatever followed them, so the tail must have
            // been copied by now.
            p.assign(Layout::kVertices, 0.0);
            p[Layout::kVertexCount] = static_cast<double>(points.size());
            p[Layout::kDepth] = Feet(-points.front().z);
            for (const Point3D& q : points) {
                p.push_back(Feet(q.x));
                p.push_back(Feet(q.y));
            }
            p.insert(p.end(), tail.begin(), tail.end());
        });
    }

    // The list holds six head values, the point count, then x, y and z of each point: two points
    // give 6 + 1 + 6 = 13 values.
    void PolygonalLine(const std::vector<Point3D>& points) {
        Make(ElementType::kPolygonalLine, [&](std::vector<double>& p) {
            std::vector<double> head(std::begin(kPolygonalLineHead), std::end(kPolygonalLineHead));
            // Class defaults replace the fallback values as far as they reach, and must be copied
            // before p is overwritten.
            std::copy_n(p.begin(), std::min(p.size(), head.size()), head.begin());
            p = head;
            p.push_back(static_cast<double>(points.size()));
            for (const Point3D& q : points) {
                p.push_back(Feet(q.x));
                p.push_back(Feet(q.y));
                p.push_back(Feet(q.z));
            }
        });
    }

    /// Creates the element of the type, lets `fill` replace its default parameters, and keeps it
    /// when its values are defined and it lies within the limits.
    template <class Fill>
    void Make(int type, Fill fill, const std::string& name = {}) {
        // The element is owned here until it is moved into the result, so each early return below
        // destroys it.
        std::unique_ptr<Electrode> element = CreateElement(type, m_c.host);
        if (!element) {
            ++m_out.nWithoutClass;
            return;
        }
        fill(element->vParameters);
        // `fill` may have changed the length of the list, so the count is set again before the
        // geometry is derived.
        element->nParameters = static_cast<int>(element->vParameters.size());
        // Infinite or NaN values are stopped before they can enter the geometry.
        if (!std::all_of(element->vParameters.begin(), element->vParameters.end(),
                         [](double v) { return std::isfinite(v); })) {
            ++m_out.nOutside;
            return;
        }
        element->iGndLayer = m_c.groundLayer;
        if (!name.empty())
            element->sName = name;
        element->ParametersToGeometry();
        if (!element->IsInsideLimits(nullptr, 1) || !element->RangeFault().empty()) {
            ++m_out.nOutside;
            return;
        }
        // Only an element that passed has its parameters rewritten, so that they agree with the
        // geometry it is kept with.
        element->GeometryToParameters();
        m_out.elements.push_back(std::move(element));
    }

    const DxfImportContext& m_c;
    DxfImportedElements& m_out;
};

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

/// Whole tenths of a degree, the fraction cut off, of an angle in degrees taken within one turn.
int Tenths(double degrees) {
    // Converting NaN or infinity to int is undefined, so such an angle counts as 0.
    if (!std::isfinite(degrees))
        return 0;
    // fmod keeps the sign and the cast cuts toward zero: 45.67 gives 456, 370 gives 100 and -450
    // gives -900.
    return static_cast<int>(std::fmod(degrees, 360.0) * 10.0);
}

// `elevation` is used as it is, so the caller must already have scaled it and buried it where
// needed. vY, and vZ with ownZ, must be at least as long as vX.
std::vector<Point3D> Vertices(const DxfEntity& e, const Builder& b, bool ownZ, double elevation) {
    std::vector<Point3D> vertices;
    vertices.reserve(e.vX.size());
    for (std::size_t i = 0; i < e.vX.size(); ++i) {
        const Point3D p = b.Scaled({e.vX[i], e.vY[i], ownZ ? e.vZ[i] : 0.0});
        vertices.emplace_back(p.x, p.y, ownZ ? p.z : elevation);
    }
    return vertices;
}

/// Whether the polyline's arcs stay within the points an entity may become; counts it when not,
/// before a single point is made.
bool WithinPointLimit(const DxfEntity& e, const std::vector<double>& bulges, DxfImportedElements& out) {
    // Reaching the limit exactly is still allowed.
    if (DxfBulgePointCount(e.vX.size(), bulges, e.bClosed) <= kMaxDxfVertices)
        return true;
    ++out.nTooManyPoints;
    return false;
}

}  // namespace

// Only the first semicolon cuts: "a;b;c" gives "b;c", and a value that ends at its only semicolon
// gives an empty text.
std::string DxfAnnotationText(const std::string& value) {
    const std::size_t semicolon = value.find(';');
    return common::TrimWhite(semicolon == std::string::npos ? value : value.substr(semicolon + 1));
}

// Positions go through Scaled, while lengths are multiplied by the scale alone, because the offset
// must not touch them.
void MakeDxfElements(const DxfEntity& e, const DxfImportContext& context, DxfImportedElements& out) {
    Builder b(context, out);
    switch (e.type) {
        case DxfEntityType::Line:
            b.Line(b.Scaled(e.first), b.Scaled(e.second));
            break;
        case DxfEntityType::Circle:
            b.Circle(b.Scaled(e.first), context.scale * e.dRadius);
            break;
        case DxfEntityType::Arc: {
            Point3D centre = b.Scaled(e.first);
            // Builder::Polyline does not bury its points, so the centre is lowered before the
            // arc's points are made from it.
            centre.z = b.Buried(centre.z);
            b.Polyline(DxfArcPoints(centre, context.scale * e.dRadius, Radians(e.dStart), Radians(e.dEnd)));
            break;
        }
        case DxfEntityType::Ellipse: {
            Point3D centre = b.Scaled(e.first);
            centre.z = b.Buried(centre.z);
            // The major axis is a vector from the centre, so it is scaled but not offset. The axis
            // ratio in dRadius needs no scale, and DXF gives these two angles in radians, unlike
            // those of an arc.
            b.Polyline(DxfEllipsePoints(centre, e.second * context.scale, e.dRadius, e.dStart, e.dEnd));
            break;
        }
        case DxfEntityType::LwPolyline: {
            if (!WithinPointLimit(e, e.vBulges, out))
                break;
            const double elevation = b.Buried(context.scale * e.dElevation);
            b.Polyline(DxfBulgePoints(Vertices(e, b, false, elevation), e.vBulges, e.bClosed));
            break;
        }
        case DxfEntityType::Polyline: {
            // A 3-D polyline keeps the z of its vertices as drawn (and has no bulges); a 2-D one
            // lies at its elevation.
            const bool threeD = e.b3dPolyline && e.vZ.size() == e.vX.size();
            // A 3-D polyline is counted without bulges because its points are made without them
            // below.
            if (!WithinPointLimit(e, threeD ? std::vector<double>() : e.vBulges, out))
                break;
            if (threeD) {
                b.Polyline(DxfBulgePoints(Vertices(e, b, true, 0.0), {}, e.bClosed));
            } else {
                const double elevation = b.Buried(context.scale * e.dElevation);
                b.Polyline(DxfBulgePoints(Vertices(e, b, false, elevation), e.vBulges, e.bClosed));
            }
            break;
        }
        case DxfEntityType::MLine: {
            std::vector<Point3D> vertices = Vertices(e, b, true, 0.0);
            for (Point3D& p : vertices)
                p.z = b.Buried(p.z);
            b.Polyline(vertices);
            break;
        }
        case DxfEntityType::Text:
            // For both kinds of text dRadius carries the text height.
            b.Text(b.Scaled(e.first), e.sText, context.scale * e.dRadius, Tenths(e.dRotation));
            break;
        case DxfEntityType::MText:
            // The rotation is the direction of the vector e.second: (0, 1) gives 90 degrees,
            // passed as 900, and a zero vector gives 0.
            b.Text(b.Scaled(e.first), e.sText, context.scale * e.dRadius,
                   Tenths(std::atan2(e.second.y, e.second.x) * 180.0 / std::numbers::pi));
            break;
    }
}
