#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "elements/elementclass.h"
#include "elements/formbinding.h"
#include "elements/verticalrod.h"
#include "solver/elementtype.h"

/// The single ground rod (type 3, "SGR_ROD"): one vertical driven rod from its top at the burial
/// depth down by its length; the solver gets it as one buried segment. Rods whose group is one of
/// the measurement set-up's reserved probe names are drawn as labelled probe markers. PARAMETERS
/// (feet): x and y of the top, burial depth of the top, rod length, connector type at the top.
class GRD_GE03 final : public ElementClass<GRD_GE03, VerticalRod> {
public:
    static constexpr int kType = ElementType::kSingleRod;
    /// Positions in `vParameters`: top and length in feet, connector type.
    struct Param {
        enum : std::size_t { kX, kY, kDepth, kLength, kConnector, kCount };
    };
    /// Connector of a new rod: exothermic.
    static constexpr int kDefaultConnectorType = 1;
    /// Connector types run from 0 (none) to this one (other).
    static constexpr int kLastConnectorType = 4;

    explicit GRD_GE03(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// The rod and, with a connector, a short wide prism at its top.
    void Draw3D(GlDrawContext& context) override;
    int GetMaterials(std::vector<MaterialItem>& items) override;
    /// The vertical chemical rod, overhead conductor, polygonal line and rod in ground enhancement
    /// material along the rod (null while the type has no class).
    std::unique_ptr<Electrode> SubstituteChemicalRod(double diameter);
    std::unique_ptr<Electrode> SubstituteOverheadConductor();
    std::unique_ptr<Electrode> SubstitutePolygonalLine();
    std::unique_ptr<Electrode> SubstituteGemElement(double wellDiameter, double resistivity);
    /// Asks for removal of a rod shorter than its own diameter.
    int Check(int& remove) override;
    int Segment(SegmentTable& segments, int group, int elementIndex) override;
    /// The rod's form; refuses a negative depth and a length that is not positive.
    int Properties() override;
    /// The form's edit boxes bound to the parameters.
    static std::span<const elementform::ParameterField> FormFields();

    /// Sets the probe label and colour from the group; 1 for a probe rod.
    int UpdateProbeMarker();
    /// Looks for the conductor joined at the rod top (its size into sJoinedSize); 0 when a
    /// connector element there already counts the joint.
    int FindJoinedConductor();

    std::string sProbeLabel;  ///< "CR", "1Y" .. "3B" for a probe rod, else empty
    platform::Color iProbeColor = 0;
    std::string sJoinedSize;  ///< size of the conductor joined at the top (bill of materials)
    /// Connector at the top: 0 none, 1 exothermic, 2 compression, 3 screw, 4 other.
    int iConnectorType = kDefaultConnectorType;

protected:
    /// Refuses a connector type that is not one of 0 to kLastConnectorType.
    std::string ClassValueFault() override;

private:
    /// x and y of the rod, z of its top and of its bottom, feet (z negative below ground), as the
    /// substitutions along the rod write them.
    std::array<double, 4> EndsInFeet();
    /// The symbol at the top: a probe's labelled circle, else a dot in a ring (a long rod's plan
    /// view a second ring); a side view adds the rod's axis.
    void DrawSymbol(platform::Dc& dc, const ViewTransform& view, bool plan);
};
