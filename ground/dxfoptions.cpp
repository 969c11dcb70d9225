/*
 * Carries the DXF settings between the program's global variables and the options dialog.
 * LoadDxfOptions copies them out, DxfOptionsRefusal checks the typed numbers, and StoreDxfOptions
 * writes them back and then has the configuration saved. The three share one order of the five
 * number fields, so a change to it must be made in each.
 */
#include "ground/dxfoptions.h"

#include "common/cformat.h"
#include "elements/dxf/dxfsettings.h"
#include "forms/typednumber.h"
#include "ground/cdxfio.h"

std::function<int()> g_SaveDxfConfiguration;
std::function<void()> g_ShowDxfOptionsDialog;

DxfOptionsValues LoadDxfOptions() {
    DxfOptionsValues values;
    values.iDimensions = iDxfDimensions;
    values.iUnits = iDxfUnits;
    values.iFenceSymbol = iDxfFenceSymbol;
    values.iDeleteCorrupted = bDeleteCorruptedElements;
    const double numbers[5] = {dDxfOffsets[0], dDxfOffsets[1], dDxfOffsets[2], dDxfSymbolSize,
                               dDxfScaleFactor};
    // Rounds to four decimals, so 1.23456 is shown as "1.2346".
    for (std::size_t i = 0; i < values.sNumbers.size(); ++i)
        values.sNumbers[i] = common::CFormat("%.4f", numbers[i]);
    return values;
}

std::string DxfOptionsRefusal(const DxfOptionsValues& values) {
    const char* const labels[5] = {"X offset", "Y offset", "Z offset", "Symbol size", "Scale factor"};
    std::vector<forms::TypedText> texts;
    for (std::size_t i = 0; i < values.sNumbers.size(); ++i)
        texts.push_back({{labels[i], {}}, values.sNumbers[i]});
    return forms::FirstRefusal(texts);
}

void StoreDxfOptions(const DxfOptionsValues& values) {
    // A group without a checked button leaves its setting as it was.
    if (values.iDimensions >= 0)
        iDxfDimensions = values.iDimensions;
    if (values.iUnits >= 0)
        iDxfUnits = values.iUnits;
    if (values.iFenceSymbol >= 0)
        iDxfFenceSymbol = values.iFenceSymbol;
    // A check box has no undecided state, so unlike the radio groups it is copied without a test.
    bDeleteCorruptedElements = values.iDeleteCorrupted;
    double* numbers[5] = {&dDxfOffsets[0], &dDxfOffsets[1], &dDxfOffsets[2], &dDxfSymbolSize,
                          &dDxfScaleFactor};
    for (std::size_t i = 0; i < values.sNumbers.size(); ++i)
        *numbers[i] = forms::TypedNumber(values.sNumbers[i]).value_or(*numbers[i]);
    // Called last, so that what is saved includes all the new settings.
    if (g_SaveDxfConfiguration)
        g_SaveDxfConfiguration();
}
