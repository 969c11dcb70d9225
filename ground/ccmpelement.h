#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/geometrytypes.h"

class ElementHost;
class Electrode;

namespace common {
class TextFile;
}
namespace platform {
class Dc;
}

/// Most electrodes one composite element may hold; a library entry is a foundation or a tower
/// base, never a whole grid.
inline constexpr std::size_t kMaxCmpElectrodes = 10000;

/// One entry of the composite element library: a named group of ground elements inserted into a
/// ground model as one piece. Once read or built, its electrodes are centred on the origin in x and
/// y (depths unchanged), its dimensions are their extent, and every electrode has SELECT_GROUP 1.
/// An electrode's GND_LAYER says where it goes: 1 the model's current layer, any other value (the
/// library writes 2) the library's foundation layer.
class CCmpElement {
public:
    CCmpElement();
    ~CCmpElement();
    CCmpElement(const CCmpElement&) = delete;
    CCmpElement& operator=(const CCmpElement&) = delete;

    /// Reads one entry's body, after its ELEMENT line, up to "END_ELEMENT" or the end of the file,
    /// making its electrodes on `host`; then Normalize. 1 when the entry has an electrode.
    int Read(common::TextFile& file, ElementHost* host);
    /// Writes the entry record (name and manufacturer trimmed in the entry first).
    void Write(common::TextFile& file);
    /// Centres the electrodes and takes their extent as the dimensions; nothing without electrodes.
    void Normalize();
    /// Draws the electrodes into the box: `viewMode` 0 top, 1 X-Z side, 2 Y-Z side, 3 perspective
    /// turned by `azimuth` (radians); electrodes of layer value 1 drawn on `currentLayer`, of value 2
    /// on `foundationLayer`.
    void DrawPreview(platform::Dc& dc, const platform::IntRect& box, int viewMode, int currentLayer,
                     int foundationLayer, double azimuth);
    /// "DX=%.1f', DY=%.1f', DZ=%.1f'": the dimensions in feet.
    std::string DimensionText() const;

    std::string sName;  ///< the library's key, compared without regard to case
    std::string sManufacturer;
    int iClass = 0;      ///< 0 to 7 for the list filter (-1 when none was chosen)
    double dDimX = 1.0;  ///< extent of the electrodes, metres
    double dDimY = 1.0;
    double dDimZ = 1.0;
    std::vector<std::unique_ptr<Electrode>> vElectrodes;
};
