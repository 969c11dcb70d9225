#pragma once

#include <string>
#include <vector>

#include "elements/materialitem.h"

class CxDialog;
class M139Data;

/// Which elements the bill of materials counts: a layer 0 to 255, or one of these.
inline constexpr int kBomSelectedElements = -1;
inline constexpr int kBomAllElements = -2;

/// The rows of one build of the bill of materials: one per material description, summed over the
/// counting elements and sorted by description, with the positions of the elements that gave each.
struct BillOfMaterials {
    std::vector<MaterialItem> vRows;
    /// The layers of the elements that gave rows, in order of first appearance.
    std::vector<int> vLayersUsed;
};

/// The form's mode (0 one layer, 1 selected elements, 2 all) and its layer, kept between runs.
extern int g_BomMode;
extern int g_BomLayer;
void ResetBillOfMaterialsState();

/// Builds the bill for the filter. 1 when built; 0 when two items of one description name
/// different units: the clash has been shown and the bill is left empty, so that no partial table
/// passes for a complete one. Elements of inactive layers do not count; an element whose layer
/// number names no layer has no flag to test and counts.
int BuildBillOfMaterials(M139Data& model, int filter, BillOfMaterials& bill);

/// Table 0 and the layer text (edit box 0) of the form from the bill.
void FillBillOfMaterialsTable(CxDialog& form, const M139Data& model, const BillOfMaterials& bill);

/// The titles of the used layers: one per line for up to three, else on one line.
std::string BomLayerText(const M139Data& model, const std::vector<int>& layers);
