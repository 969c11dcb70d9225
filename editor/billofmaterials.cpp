// Building the bill of materials: the materials every counting element lists, summed by
// description, checked for consistent units and sorted.

#include "editor/billofmaterials.h"

#include <algorithm>

#include "common/cformat.h"
#include "common/functiontables.h"
#include "common/messagebox.h"
#include "elements/electrode.h"
#include "elements/groundlayer.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "ground/m139data.h"

// Turns the materials that the model's elements list into one sorted table and shows it in a form.
// BuildBillOfMaterials walks the elements once, drops those that Counts refuses and merges the
// remaining items by description into a BillOfMaterials. FillBillOfMaterialsTable then writes
// those rows into the table, and the titles of the layers used into the edit box. The two globals
// play no part in the build, which takes its filter as an argument.
int g_BomMode = 0;
int g_BomLayer = 0;

void ResetBillOfMaterialsState() {
    g_BomMode = 0;
    g_BomLayer = 0;
}

namespace {

bool Counts(Electrode& element, int filter) {
    // The measurement set-up's probes are driven for a measurement and pulled again: they are no
    // material of the grounding system.
    if (IsSetUpProbeGroup(element.sGroup))
        return false;
    // The layer comparison can stand beside the special filters because those are negative while
    // layers count from 0. A filter of 3 takes the elements of layer 3, selected or not.
    const bool chosen = filter == kBomAllElements || (filter == kBomSelectedElements && element.iSelected) ||
                        filter == element.iGndLayer;
    return chosen && element.GetLayerActiveFlag() != 0;
}

std::string TitleOf(const M139Data& model, int layer) {
    // A layer number from a file that names no layer is shown as such, never looked up.
    if (layer < 0 || layer >= kGroundLayerCount)
        return common::CFormat("Layer #%d", layer + 1);
    // A layer of -1, for example, has already left above as "Layer #0".
    return model.GetLayerTitle(layer);
}

}  // namespace

int BuildBillOfMaterials(M139Data& model, int filter, BillOfMaterials& bill) {
    bill = BillOfMaterials{};
    int position = 0;
    for (Electrode* element : model.Elements()) {
        // Advanced before any skip, so that p stays the element's position in model.Elements() and
        // not its position among the counted ones.
        const int p = position++;
        if (!Counts(*element, filter))
            continue;
        std::vector<MaterialItem> items;
        // An element that lists nothing leaves no trace, so its layer is not named among the used
        // ones either.
        if (element->GetMaterials(items) == 0)
            continue;
        if (std::find(bill.vLayersUsed.begin(), bill.vLayersUsed.end(), element->iGndLayer) ==
            bill.vLayersUsed.end())
            bill.vLayersUsed.push_back(element->iGndLayer);
        for (MaterialItem& item : items) {
            // The description alone is the key; the unit is compared only after a match, which is
            // how a clash comes to light.
            auto row = std::find_if(bill.vRows.begin(), bill.vRows.end(), [&](const MaterialItem& r) {
                return r.sDescription == item.sDescription;
            });
            if (row == bill.vRows.end()) {
                item.vElementIndices = {p};
                bill.vRows.push_back(std::move(item));
                continue;
            }
            if (row->sUnit != item.sUnit) {
                KyrMessageBox("Inconsistent units. Material: " + item.sDescription +
                              " Units used: " + row->sUnit + " and " + item.sUnit);
                bill = BillOfMaterials{};
                return 0;
            }
            row->dQuantity += item.dQuantity;
            row->iCount += item.iCount;
            // An element that lists one description twice puts its position here twice.
            row->vElementIndices.push_back(p);
        }
    }
    // Plain character order: "10 mm" comes before "2 mm", and capitals before small letters.
    std::stable_sort(bill.vRows.begin(), bill.vRows.end(), [](const MaterialItem& a, const MaterialItem& b) {
        return a.sDescription < b.sDescription;
    });
    return 1;
}

std::string BomLayerText(const M139Data& model, const std::vector<int>& layers) {
    const char* separator = layers.size() <= 3 ? "\r\n" : ",  ";
    std::string text;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        if (k > 0)
            text += separator;
        text += TitleOf(model, layers[k]);
    }
    return text;
}

void FillBillOfMaterialsTable(CxDialog& form, const M139Data& model, const BillOfMaterials& bill) {
    if (CxPinax* table = form.Table(0)) {
        // Read before SetSize and written back after it, so that the form's own heading does not
        // depend on what resizing does to the headings.
        const std::string unitTitle = table->m_columnHeads.size() > 2 ? table->m_columnHeads[2] : "Unit";
        table->SetSize(static_cast<int>(bill.vRows.size()), 3);
        table->m_columnHeads[0] = "Type and Size";
        table->m_columnHeads[1] = "Quantity";
        table->m_columnHeads[2] = unitTitle.empty() ? "Unit" : unitTitle;
        for (std::size_t k = 0; k < bill.vRows.size(); ++k) {
            const MaterialItem& row = bill.vRows[k];
            const int r = static_cast<int>(k);
            table->m_rowHeads[k] = common::CFormat("%d", r + 1);
            table->SetCell(r, 0, row.sDescription);
            // A row with a count shows only the count. With iCount 4 the cell reads "4"; with
            // iCount 0 and dQuantity 12.5 it reads "12.50".
            table->SetCell(
                r, 1,
                row.iCount >= 1 ? common::CFormat("%d", row.iCount) : common::CFormat("%.2f", row.dQuantity));
            table->SetCell(r, 2, row.sUnit);
        }
        table->Redraw(true);
    }
    if (CxEditBox* layers = form.EditBox(0))
        layers->SetText(BomLayerText(model, bill.vLayersUsed));
}
