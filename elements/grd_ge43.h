#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "elements/elementclass.h"
#include "elements/postarrayelement.h"
#include "solver/elementtype.h"

class CxDialog;
class PostTable;
namespace elementform {
struct ParameterField;
}

/// The steel post array (type 43, "PST_ARY"): steel posts with a square plate on top at a regular
/// spacing along a polyline, joined by a connecting conductor laid along the path at its own depth
/// (the equivalent depth). A long array in the model's equivalent mode becomes one buried
/// conductor per span whose diameter gives the array's own ground resistance. PARAMETERS: the
/// vertex count n, the post diameter (inches), burial depth, spacing, post length and the
/// connecting conductor's depth (feet), the natural logarithm of the equivalent diameter
/// (metres), then n pairs x, y (feet). COND_NAME and COND_SIZE name the connecting conductor.
class GRD_GE43 final : public ElementClass<GRD_GE43, PostArrayElement> {
public:
    static constexpr int kType = ElementType::kPostArray;
    struct Param {
        enum : std::size_t {
            kVertexCount,
            kDiameter,
            kDepth,
            kSpacing,
            kLength,
            kEquivalentDepth,
            kLogEquivalentDiameter,
            kVertices
        };
    };
    /// At most this many spacings of path are modelled when the equivalent diameter is sought.
    static constexpr double kModelledSpacings = 200.0;
    /// Resistance of a steel post, ohm per metre.
    static constexpr double kPostResistance = 0.001;

    explicit GRD_GE43(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    void UpdateConductorRadius() override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// The connecting conductor as a tube and the posts (their radius half the diameter) with
    /// their plates.
    void Draw3D(GlDrawContext& context) override;
    /// The connecting conductor's plan length; the posts are not listed.
    int GetMaterials(std::vector<MaterialItem>& items) override;
    /// The connecting conductor's depth.
    void SetDepth(double depth) override;
    double GetDepth() const override;
    /// The posts' burial depth.
    void SetLength(double length) override;
    double GetLength() override;
    double GetConductorDiameter() const override { return 0.001; }
    void SetEquivalentRadius(double diameter) override;
    /// Finds, through the solver (or its cache), the equivalent diameter that gives a long array
    /// its own resistance, on a straight path of at most kModelledSpacings spacings.
    int UpdateEquivalentDiameter() override;
    /// Reports a missing conductor and a spacing that is not positive; asks for removal when
    /// close vertices leave no span. The element itself is not changed.
    int Check(int& remove) override;
    int Segment(SegmentTable& segments, int group, int elementIndex) override;
    /// A shield conductor, or an overhead conductor, through the vertices at the posts' burial
    /// depth (two vertices or more).
    std::unique_ptr<Electrode> SubstituteShieldConductor();
    std::unique_ptr<Electrode> SubstituteOverheadConductor();
    /// An open polygonal line through the vertices at the posts' burial depth (one vertex too).
    std::unique_ptr<Electrode> SubstitutePolygonalLine();
    /// A fence along the same path (at least two vertices).
    std::unique_ptr<Electrode> SubstituteFencePosts();

    /// The form: path table, post data, the connecting conductor's depth and conductor, layer, and
    /// the equivalent diameter's search; Cancel gives the element back as it was.
    int Properties() override;
    /// The edit boxes bound to parameters.
    static std::span<const elementform::ParameterField> FormFields();
    /// The form's values and rows into the element, then the refusals (burial or equivalent depth
    /// not positive, fewer than two points, a spacing that is not positive or too fine); 0 after
    /// a refusal, with the values applied.
    int ApplyFormValues(CxDialog& form, const PostTable& table);
    /// Applies the form and, for a long array, searches the equivalent diameter afresh (the
    /// solver's cache cleared), showing its logarithm or "N/A".
    void OnComputeEquivalent(CxDialog& form, const PostTable& table);

    /// The conductor size of a post segment: the diameter in millimetres without decimals.
    std::string PostSize() const;
    /// The vertices the analysis takes: consecutive vertices closer than three connecting
    /// conductor diameters (`inches`) merged, the earlier kept.
    std::vector<Point3D> AnalysisVertices(double inches) const;

    double dEquivDepth = 0.0;       ///< metres, the connecting conductor's depth
    double dConductorRadius = 0.0;  ///< metres, the connecting conductor's
    int bConnectPosts = 1;          ///< 0 while the equivalent diameter is searched

protected:
    double VertexHeight() const override { return -dEquivDepth; }

private:
    /// The vertex count, then x, y and the negated burial depth of every vertex, in feet.
    std::vector<double> PathAtBurialDepth();
};
