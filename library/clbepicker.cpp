// The conductor picker form: the conductor types of the data library in one table, the sizes of
// the selected type in another (CLbe::FillConductorSizeTable), and two buttons that re-sort the
// selected type's data file.

#include <algorithm>
#include <memory>
#include <string>

#include "common/cformat.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "library/clbe.h"

namespace {

constexpr const char* kPickerForm = "lbe_001.dfe";
constexpr int kTypeTable = 0;
constexpr int kSizeTable = 1;
constexpr int kSortByNameButton = 1;
constexpr int kSortByAreaButton = 2;

/// The row selected in a table when it names an entry of a list of `count`, else -1.
int SelectedRow(const CxPinax* table, std::size_t count) {
    const int row = table ? table->GetSelection() : -1;
    return row >= 0 && static_cast<std::size_t>(row) < count ? row : -1;
}

}  // namespace

int CLbe::SelectConductor(int flag) {
    pCurType = flag == 0 ? &sCondType : &sAltCondType;
    pCurSize = flag == 0 ? &sCondSize : &sAltCondSize;
    if (!ListLibraryFiles(".con"))
        return 0;
    std::unique_ptr<CxDialog> form = LoadLibraryForm(kPickerForm);
    if (!form)
        return 0;
    CxPinax* types = form->Table(kTypeTable);
    if (!types || !form->Table(kSizeTable))
        return 0;
    types->m_onSelect = OnConductorTypeSelected;
    types->SetSize(static_cast<int>(vLibraryNames.size()), 1);
    types->m_columnHeads[0] = "Conductor Type";
    types->SelectRow(-1);
    for (std::size_t i = 0; i < vLibraryNames.size(); ++i) {
        types->m_rowHeads[i] = common::CFormat("%d", static_cast<int>(i) + 1);
        types->SetCell(static_cast<int>(i), 0, vLibraryNames[i]);
        // The current type is compared byte for byte: a type in other letters is not preselected.
        if (vLibraryNames[i] == *pCurType)
            types->SelectRow(static_cast<int>(i));
    }
    FillConductorSizeTable(*form);
    if (CxButton* byName = form->Button(kSortByNameButton))
        byName->m_onClick = OnSortConductorsByName;
    if (CxButton* byArea = form->Button(kSortByAreaButton))
        byArea->m_onClick = OnSortConductorsByArea;

    if (form->DoModal() != 1 || vLibraryNames.empty() || vSizeNames.empty())
        return 0;
    const int typeRow = SelectedRow(form->Table(kTypeTable), vLibraryNames.size());
    if (typeRow < 0)
        return 0;
    // Without a valid size row the type's first size.
    const int sizeRow = SelectedRow(form->Table(kSizeTable), vSizeNames.size());
    *pCurType = vLibraryNames[static_cast<std::size_t>(typeRow)];
    *pCurSize = vSizeNames[static_cast<std::size_t>(std::max(sizeRow, 0))];
    return 1;
}
