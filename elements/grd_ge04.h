#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "elements/elementclass.h"
#include "elements/postarrayelement.h"
#include "solver/elementtype.h"

namespace common {
class TextFile;
}
namespace elementform {
struct ParameterField;
}

/// The fence post array (type 4, "FEN_POS"): posts at a regular spacing along a polyline (the fence
/// line), each of a total length and buried to a depth. The solver sees every post as a buried
/// vertical conductor and the fabric as an aerial conductor joining them; a long fence in the
/// model's equivalent mode becomes one buried conductor per span. PARAMETERS (feet): burial depth,
/// post length, spacing, vertex count n, n pairs x, y, then the natural logarithm of the
/// equivalent diameter (metres), which a new fence lacks.
class GRD_GE04 final : public ElementClass<GRD_GE04, PostArrayElement> {
public:
    static constexpr int kType = ElementType::kFencePosts;
    struct Param {
        enum : std::size_t { kDepth, kLength, kSpacing, kVertexCount, kVertices };
    };
    /// Depth (metres) of the equivalent conductor that stands for many posts.
    static constexpr double kEquivalentDepth = 0.4572;
    /// Shallowest burial depth (feet) the data check accepts.
    static constexpr double kShallowestFeet = 0.5;

    explicit GRD_GE04(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    void UpdateConductorRadius() override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    /// The posts' conductor: number of posts times post length.
    int GetMaterials(std::vector<MaterialItem>& items) override;
    /// The fence line and its posts: in a plan drawing a cross or circle per post as the symbol
    /// setting says, in a 3-D drawing the line at ground level and at the post tops and every post
    /// from its foot to its top.
    int WriteDXF(common::TextFile& file) override;
    /// The older record: a straight fence from a start point, a direction point, the spacing, the
    /// number of posts and the burial depth (posts 8 ft long).
    int ReadOldData(common::TextFile& file) override;
    /// The height above ground stays.
    void SetDepth(double depth) override;
    double GetDepth() const override;
    void SetLength(double length) override;
    double GetLength() override;
    /// Reports a missing conductor, a shallow burial and a spacing that is not positive, and
    /// lengthens a post shorter than its buried part to that part; asks for removal when close
    /// vertices leave no span (the path itself is left as it is).
    int Check(int& remove) override;
    /// Per span the fabric (or, for a long fence in equivalent mode, the buried equivalent
    /// conductor) and the posts.
    int Segment(SegmentTable& segments, int group, int elementIndex) override;

    /// A buried polyline conductor 1.5 ft deep along the fence line (two vertices or more).
    std::unique_ptr<Electrode> SubstituteBuriedConductor();
    /// An open polygonal line along the fence line at ground level (two vertices or more).
    std::unique_ptr<Electrode> SubstitutePolygonalLine();
    /// A steel post array along the fence line with the fence's posts (their diameter from the
    /// library, null when the fence's conductor is not there) and `type`/`size` as its
    /// connecting conductor (two vertices or more).
    std::unique_ptr<Electrode> SubstitutePostArray(const std::string& type, const std::string& size);

    /// The form: path table, depth, post length, spacing, name, group, conductor and layer;
    /// refuses a burial depth or spacing that is not positive.
    int Properties() override;
    /// The edit boxes bound to parameters.
    static std::span<const elementform::ParameterField> FormFields();

    /// The vertices the analysis takes: consecutive vertices closer than three post diameters
    /// (`inches`) merged, the later one kept.
    std::vector<Point3D> AnalysisVertices(double inches) const;

protected:
    double VertexHeight() const override { return -dBurialDepth; }

private:
    /// x, y of every vertex in feet, from the geometry.
    std::vector<double> PlanFeet();
};
