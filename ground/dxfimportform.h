#pragma once

class CDXFio;
class CxDialog;

/// The layer form of the DXF import (APPS/DXF/DXF_IMPORT.DFE): twelve DXF layers a page, each with
/// its number, its name (which the user may change: the layer is imported under the new name), a
/// skip flag and a conductor flag, with buttons that turn the flags of a whole page, page through
/// the layers and open the DXF options, and the switch that shows each imported entity.
class DxfImportForm {
public:
    /// Layers shown on one page.
    static constexpr int kRowsPerPage = 12;

    explicit DxfImportForm(CDXFio* dxf);
    ~DxfImportForm();
    DxfImportForm(const DxfImportForm&) = delete;
    DxfImportForm& operator=(const DxfImportForm&) = delete;

    /// Shows the form modally from the first page. 1 on OK, with the names, the flags and the
    /// show-entities switch stored into the reader; 0 on Cancel or when the form cannot be loaded.
    int Run();

    CDXFio* pDxf = nullptr;
    int nLayers = 0;     ///< the number of layers shown
    int iPageStart = 0;  ///< index of the first layer of the page shown

private:
    /// Fills the rows of the page from the reader.
    void FillRows(CxDialog& form);
    /// The edit boxes of the page become the layers' names.
    void StoreNames(CxDialog& form);
    /// The skip (column 0) or conductor (column 1) check buttons of the page become the flags.
    void StoreFlags(CxDialog& form, int column);
    /// Every row of the page gets the opposite of the first row's flag in that column.
    void ToggleFlags(CxDialog& form, int column);
    void TurnPage(CxDialog& form, int rows);
    /// The layer a row of the page shows, -1 past the last.
    int LayerOfRow(int row) const;
};
