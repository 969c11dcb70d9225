#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "elements/elementclass.h"
#include "elements/handlepointselement.h"
#include "solver/elementtype.h"

/// The 3-D value bar of a node interface element: which value its NAME carries at a value index,
/// where the bar stands and what its label says.
struct NodeValueBar {
    double value = 0.0;
    double bottom = 0.0;  ///< z of the lower end, metres
    double top = 0.0;     ///< z of the upper end, metres
    bool hanging = false;
    platform::Color colour = 0;
    std::string label;
};

/// The bar of a node at height `z` whose NAME is "<text> (v0, v1, ...)": value `valueIndex` times
/// exp((barScale - 0.5) x 10), standing on the node when positive, else hanging from it. Empty when
/// the NAME has no "(" or too few values, or when the index's display style hides the bus: style 1
/// (indices 4 to 6) hides buses named with X or Y, style 2 (7 to 9) every other bus.
std::optional<NodeValueBar> ComputeNodeValueBar(const std::string& name, const std::string& busName,
                                                int valueIndex, double barScale, double z);

/// The node interface element (type 0, "NOD_INT"): a named bus of another network tied to the
/// grounding system at a point. It takes over the GROUP of the nearest element of the ground model
/// whenever it is placed or moved, carries a bus name, its latitude and longitude, and shows a value
/// of its NAME as a bar in 3-D. No conductor: no segments, no materials, no DXF entities. Its record
/// carries the bus name on a "BUS_NAME" line, which readers of other classes skip.
class GRD_GE00 final : public ElementClass<GRD_GE00, HandlePointsElement> {
public:
    static constexpr int kType = ElementType::kNodeInterface;
    /// Positions in `vParameters`: the node in feet, its angles in radians x kAngleScale.
    struct Param {
        enum : std::size_t { kX, kY, kZ, kLatitude, kLongitude, kCount };
    };
    static constexpr double kAngleScale = 10000.0;
    static constexpr const char* kDefaultBusName = "NEWBUS_N";

    explicit GRD_GE00(ElementHost* host);

    /// The shared data, and the bus name when the target is a node too.
    void CopyTo(Electrode& target) override;
    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// Places the node as the view shows it, then looks for its group.
    void PlaceAt(double x, double y, double z, int viewMode) override;
    /// Moves the node; 1 when a group was found at the new position.
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    /// The symbol square, or the text block right of and below it.
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    double GetInterfaceValue() override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    void Draw3D(GlDrawContext& context) override;
    int XferFromMem(XferBlock& block) override;
    int XferToMem(XferBlock& block) override;
    int XferSize() override;
    /// The form GRD_GE00: name, bus name, position in the user's units, latitude and longitude
    /// with the two GPS conversions, and the layer.
    int Properties() override;
    /// Compares GROUP with the group found at the node now; a difference is reported with the
    /// solver's warnings (and the element highlighted through the answer 0), GROUP stays.
    int Check(int& remove) override;
    Point3D GetNodePosition() const override { return ptNode; }
    std::string GetBusName() const override { return sBusName; }

    /// GROUP of the nearest element on an active layer of the ground model (empty when there is
    /// none); 1 when one was found. No search while the node stands at the x, y of this element's
    /// last search (the origin before the first): the group is the one found there.
    int AttachToNearestGroup();
    /// The bus name of a copy: its last run of digits counted up with the width kept.
    void NextBusName();
    /// The group of the nearest element on an active layer of the ground model wherever the node
    /// stands, with whether there is one; searched every time, whatever the last search was.
    std::optional<std::string> NearestGroup();

    Point3D ptNode;           ///< metres
    double dLatitude = 0.0;   ///< radians
    double dLongitude = 0.0;  ///< radians
    double dInterfaceValue = 0.0;
    std::string sBusName = kDefaultBusName;

protected:
    /// Refuses a latitude or longitude off the globe (GeographicFault).
    std::string ClassValueFault() override;
    void AppendRecordLines(std::string& text) override;
    void ReadRecordLine(const std::string& keyword, const std::string& value) override;
    std::vector<Point3D*> PlanPoints() override { return {&ptNode}; }

private:
    /// x, y of this element's last group search (the origin before the first): each node keeps
    /// its own, so a node moved onto another's last position still searches.
    double m_lastSearchX = 0.0;
    double m_lastSearchY = 0.0;
};
