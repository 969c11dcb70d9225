#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/plotmapframe.h"
#include "solver/elementtype.h"

class CxDialog;

/// The polygonal plot frame (type 24, "POL_FRM"): a closed plan polygon at one elevation, over
/// whose bounding box the map of one voltage quantity is computed and kept inside the polygon,
/// drawn as clipped contours with a movable heading and legend. It lives on page 2 of the editor.
/// PARAMETERS (lengths in feet): step distance, touch-reference group and terminal, grid
/// resolution, vertex count n, n plan pairs x, y, then 31 values from Tail(0) on (see Tail).
class GRD_GE24 final : public ElementClass<GRD_GE24, PlotMapFrame> {
public:
    static constexpr int kType = ElementType::kPolylinePlotFrame;
    struct Param {
        enum : std::size_t { kStepDistance, kGroup, kTerminal, kResolution, kVertexCount, kVertices };
    };
    /// The values after the vertices, at kVertices + 2n + k.
    struct Tail {
        enum : std::size_t {
            kScale,
            kLevelCount,
            kDecades,
            kQuantity,
            kLabels,
            kTextSize,
            kOwnRange,
            kStored,  ///< nine numbers kept for the file, kStored .. kStored + 8
            kRangeLow = kStored + 9,
            kRangeHigh,
            kTouchOption,
            kExtraContour,
            kExtraLevel,
            kEnabled,
            kArea,
            kOpaqueText,
            kHeadingX,
            kHeadingY,
            kLegendX,
            kLegendY,
            kElevation,
            kStoredInteger,
            kStepInPolygon,
            kCount
        };
    };
    /// Current vertex codes besides the vertex numbers 1..n.
    static constexpr int kWholePolygon = 0, kHeading = -1, kLegend = -2;

    explicit GRD_GE24(ElementHost* host);

    /// Short arrays are completed (1.0, the last value 0) and out-of-range values limited.
    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    void PlaceAt(double x, double y, double z, int viewMode) override;
    /// Inserts the mid-point of the current vertex's edge to the next vertex (the first after the
    /// last) after it.
    void InsertVertex() override;
    int RemoveVertex(int doIt) override;
    void AppendVertex(double x, double y, double z) override;
    void BeginDrag(ElementEditState& edit, double x, double y, double z) override;
    /// Heading and legend move also while the plots update; vertices not then, and the whole polygon
    /// neither then nor while it has a map. A moved outline frees the map.
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    /// A vertex, else an edge (whole polygon), else the heading or the legend as last drawn.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void AcceptPick(const ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    int GetVertices(std::vector<Point3D>& points, int flag) override;
    /// Joins another polygonal frame (the first of `elements` that is one) into this outline at
    /// their closest vertices.
    int CombinePolygons(std::vector<Electrode*>& elements) override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void GetDescription(std::string& text) override;
    /// The GRD_PolyFr form; a change of the grid or touch reference frees the map and is refused
    /// while the plots update.
    int Properties() override;
    /// The edit boxes of the properties form bound to the fixed parameters.
    static std::span<const elementform::ParameterField> FormFields();
    /// The form of the 3-D colour range (GRD_PolyFr_Colors); 1 on OK.
    int ShowColorsForm();
    /// Sets `remove` for a bounding box 0.01 m or less wide or high.
    int Check(int& remove) override;
    /// The vertex count must leave room for the pairs it announces.
    int HasConsistentParameters(int defaultCount) override;
    bool TakesRecordLength() const override { return true; }

    std::optional<VoltageGridRequest> GridRequest(const GroundSolution& solution, int quantity,
                                                  std::string* failure) const override;
    /// The map's bilinear value at a world point: +infinity without a map, when disabled, outside the
    /// bounding box or in a cell touching a point outside the polygon.
    double GetValueAt(double x, double y) const override;
    /// Minimum and maximum plan corner of the vertices.
    void GetBoundingBox(Point3D& minimum, Point3D& maximum) const;
    /// The absolute plan area of the polygon, square metres.
    double EnclosedArea() const;
    /// Replaces the outline by the fences of the model, chained and moved `offset` metres to the
    /// outside (a band between fence and offset with `ring`); 0 after "Fence not found".
    int BuildFromFences(double offset, bool ring);
    /// The heading's texts for a quantity: title, subtitle, the permissible voltage (0 for none) and
    /// whether that is the native-soil value.
    struct PlotTitle {
        std::string title, subtitle;
        double vperm = 0.0;
        bool nativeSoil = false;
    };
    PlotTitle TitleFor(int quantity) const;
    /// The index of tail value k in the parameters.
    std::size_t TailIndex(std::size_t k) const { return Param::kVertices + 2 * vVertices.size() + k; }

    /// The fence offset of the form (feet) and its ring option, kept while the frame lives.
    double dFenceOffset = 3.0;
    int iFenceRing = 0;

    std::vector<Point3D> vVertices;
    double dElevation = 0.0;  ///< metres: z of every vertex and of the grid
    int iOwnRange = 0;
    double dRangeLow = 100.0, dRangeHigh = 300.0;  ///< volts: the 3-D bands' own colour range
    int iTouchOption = 1;                          ///< 0 nearest conductor, 1 ground potential rise
    int iArea = 0;
    int iOpaqueText = 0;
    int iStepInPolygon = 0;
    int iStoredInteger = 1;
    Point3D ptHeadingOffset, ptLegendOffset;  ///< plan offsets of heading and legend, metres
    /// The model's earth, touch and step voltage limits (volts) the colour range form offers; 0 until
    /// a model supplies them.
    double dEarthLimit = 0.0, dTouchLimit = 0.0, dStepLimit = 0.0;

protected:
    /// The vertices.
    std::vector<Point3D*> PlanPoints() override;
    PlotFrameOutline Outline3D() const override;
    /// Inside the bounding box, also where the cells outside the polygon give no value ("N/A").
    bool ReadsValueAt(double x, double y) const override;

private:
    void SetVertexCount(std::size_t n);

    std::array<double, 9> aStored{};
    platform::IntRect rcHeading{}, rcLegend{};
};
