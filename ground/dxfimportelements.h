#pragma once

#include <memory>
#include <string>
#include <vector>

class ElementHost;
class Electrode;
struct DxfEntity;

/// What the DXF import pass knows when it turns one entity into elements.
struct DxfImportContext {
    ElementHost* host = nullptr;  ///< the ground model that will own the elements
    double scale = 1.0;           ///< metres per drawing unit
    double offsetX = 0.0;         ///< centring offset subtracted from x and y, metres
    double offsetY = 0.0;
    double burialDepth = 0.4572;  ///< depth of conductor entities that lie at or above ground, metres
    int groundLayer = 0;          ///< the ground layer of the entity's DXF layer
    bool conductorLayer = false;  ///< the entity's layer holds buried conductors
};

/// Elements made from the entities of one import pass, and what could not be made.
struct DxfImportedElements {
    std::vector<std::unique_ptr<Electrode>> elements;
    int nWithoutClass = 0;   ///< entities whose element type has no class in this program
    int nOutside = 0;        ///< elements dropped for lying outside +-50000 m or for undefined values
    int nTooManyPoints = 0;  ///< polylines whose arcs would pass kMaxDxfVertices points

    DxfImportedElements();
    ~DxfImportedElements();
    DxfImportedElements(DxfImportedElements&&) noexcept;
    DxfImportedElements& operator=(DxfImportedElements&&) noexcept;
};

/// Appends the element of the entity: on a conductor layer buried conductors (a ground rod,
/// horizontal, slant, circular or polyline conductor), on other layers polygonal lines and civil
/// cylinders, and annotation texts on both. Coordinates are scaled to metres and moved by the
/// centring offset. Each element is built from its record values (PARAMETERS, in feet), on the
/// context's ground layer, and kept only when it lies within the limits of the model. A text that
/// is empty after its formatting prefix and a polyline of fewer than two points give nothing; a
/// polyline whose bulges would make more than kMaxDxfVertices points gives nothing and is counted.
void MakeDxfElements(const DxfEntity& entity, const DxfImportContext& context, DxfImportedElements& out);

/// The text an annotation gets from a DXF text value: what follows the first ';' (which drops a
/// formatting prefix such as a font), trimmed.
std::string DxfAnnotationText(const std::string& value);
