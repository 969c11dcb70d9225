// The conductor library editor: conductor types (whole data files) and their sizes (records), with
// the record form that computes the reactances and the area from the conductor's geometry.

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/appdefaults.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/filehandle.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "library/clbe.h"
#include "library/conductorfile.h"
#include "library/conductorformulas.h"
#include "library/lbetext.h"

namespace {

using library::kRecordLineTokens;
using library::SplitLine;
using library::TextToDouble;
using library::TokenAt;
using library::Upper;

constexpr const char* kLibraryForm = "lbe_005.dfe";
constexpr const char* kRecordForm = "lbe_006.dfe";
constexpr const char* kNewTypeForm = "lbe_007.dfe";

// Library form buttons.
constexpr int kSortByNameButton = 0;
constexpr int kSortByAreaButton = 1;
constexpr int kNewTypeButton = 3;
constexpr int kDeleteTypeButton = 4;
constexpr int kEditSizeButton = 5;
constexpr int kNewSizeButton = 6;
constexpr int kDeleteSizeButton = 7;

// Record form edit boxes.
enum RecordBox {
    // The values count up from 0 and are the indexes passed to EditBox, so inserting or reordering
    // an entry makes the later names point at other boxes of the form.
    kSizeBox = 0,
    kDcResistanceBox,
    kResistanceBox,
    kInductiveBox,
    kCapacitiveBox,
    kAmpacityBox,
    kAreaBox,
    kDiameterBox,
    kCoreDiameterBox,
    kStrandsBox,
    kAlStrandBox,
    kSteelStrandBox,
    kStrengthBox,
    kWeightBox,
};
// Record form buttons.
constexpr int kInductiveButton = 2;
constexpr int kCapacitiveButton = 3;
constexpr int kAreaButton = 4;

// Temperature (degC) to which the library's DC resistances refer.
constexpr double kDcReferenceTemperature = 25.0;
// Both limits are inclusive. The message in EditConductorRecord spells out "40-70 Hz" as plain
// text, so a change here needs a change there.
constexpr double kLowestBaseFrequency = 40.0;
constexpr double kHighestBaseFrequency = 70.0;
// Resistance and reactances are stored at this frequency. EditConductorRecord scales them to the
// base frequency for display and back again on OK.
constexpr double kLibraryFrequency = 60.0;
// Values that mean "not given": ampacity and strand diameters, strength and weight.
constexpr double kNotGiven = 9999.0;
constexpr const char* kNotApplicable = "N/A";

// The form callbacks get their owner as an untyped pointer and the cast is unchecked, so they may
// be attached only to forms whose owner is a CLbe.
CLbe& Library(void* owner) {
    return *static_cast<CLbe*>(owner);
}

std::string DcResistanceHeading() {
    return common::CFormat("DC Resistance at %.1f ^0^C", kDcReferenceTemperature);
}

void SetText(CxDialog& form, int box, const std::string& text) {
    if (CxEditBox* edit = form.EditBox(box))
        edit->SetText(text);
}

// A box the form lacks reads as empty text, the same as a box left blank.
std::string GetText(CxDialog& form, int box) {
    CxEditBox* edit = form.EditBox(box);
    return edit != nullptr ? edit->GetText() : std::string();
}

double GetNumber(CxDialog& form, int box) {
    return TextToDouble(GetText(form, box));
}

bool IsNotApplicable(const std::string& text) {
    return library::TrimmedUpper(text) == kNotApplicable;
}

// A value that is not given shows "N/A"; `missing` is the stored value for it.
std::string Optional(double value, const char* format, double missing) {
    // With `missing` 9999 the values 0, 9999 and 12000 show "N/A" while 1000 is formatted. With
    // `missing` 0 the upper test is switched off, so just values at or below 0 show "N/A".
    return value <= 0.0 || (missing > 0.0 && value >= missing) ? std::string(kNotApplicable)
                                                               : common::CFormat(format, value);
}

// Counterpart of Optional, to be called with the same `missing` for a box. An ampacity stored as 0
// is shown as "N/A" and therefore comes back as 9999.
double ReadOptional(CxDialog& form, int box, double missing) {
    const std::string text = GetText(form, box);
    return IsNotApplicable(text) ? missing : TextToDouble(text);
}

void SetLabel(CxDialog& form, int box, const std::string& text) {
    if (CxTextBox* label = form.TextBox(box))
        label->SetTextAndRedraw(text);
}

// Refills both tables of the library form and shows them.
void RefillTables(CxDialog& form, CLbe& lbe) {
    // The type table goes first because its fill relists the files and upper-cases sCondType.
    // Redrawing waits until both tables hold their new rows.
    lbe.FillConductorTypeTable(form);
    lbe.FillConductorSizeTable(form);
    for (int t = 0; t < 2; ++t)
        if (CxPinax* table = form.Table(t))
            table->Redraw(true);
}

// Takes the selected type (and size, when `needSize`) into sCondType (and sCondSize); false when
// the needed selections are missing.
bool TakeSelection(CxDialog& form, CLbe& lbe, bool needSize) {
    // Row numbers are used as indexes into vLibraryNames and vSizeNames, so the tables must show
    // these lists in the same order. The members are assigned after the checks, so a false result
    // leaves both as they were.
    const CxPinax* types = form.Table(0);
    const int type = types != nullptr ? types->GetSelection() : -1;
    if (type < 0 || type >= static_cast<int>(lbe.vLibraryNames.size()))
        return false;
    const CxPinax* sizes = form.Table(1);
    const int size = sizes != nullptr ? sizes->GetSelection() : -1;
    const bool haveSize = size >= 0 && size < static_cast<int>(lbe.vSizeNames.size());
    if (needSize && !haveSize)
        return false;
    lbe.sCondType = lbe.vLibraryNames[static_cast<std::size_t>(type)];
    // Without a selected size sCondSize keeps its earlier value. A caller that passes `needSize`
    // false must set or ignore it.
    if (haveSize)
        lbe.sCondSize = lbe.vSizeNames[static_cast<std::size_t>(size)];
    return true;
}

// AddConductorType leaves the new name in sCondType, which is how the refill finds the new row and
// selects it.
void OnAddConductorType(CxDialog* form, void* owner) {
    CLbe& lbe = Library(owner);
    if (lbe.AddConductorType(*form))
        RefillTables(*form, lbe);
}

void OnDeleteConductorType(CxDialog* form, void* owner) {
    CLbe& lbe = Library(owner);
    if (!TakeSelection(*form, lbe, false))
        return;
    if (!library::AskLibraryQuestion("Delete entire conductor file " + lbe.sCondType + " ?"))
        return;
    // The result is ignored and the tables are refilled either way, so they follow what is on
    // disk. Once the file is gone its name matches no row and FillConductorTypeTable falls back to
    // the first one.
    lbe.DeleteConductorFile(lbe.sCondType);
    RefillTables(*form, lbe);
}

void OnEditConductorSize(CxDialog* form, void* owner) {
    CLbe& lbe = Library(owner);
    if (!TakeSelection(*form, lbe, true))
        return;
    // The form opens whatever the load gives: after a failed load it shows the record as it was.
    lbe.LoadConductorRecord();
    // Cancelling the form stops before the write. The write looks for the name left by the form,
    // not the one selected: changing A to B replaces B if it exists, otherwise appends it, and the
    // record of A stays.
    if (lbe.EditConductorRecord() && lbe.WriteConductorRecord(1))
        RefillTables(*form, lbe);
}

// Sets each field that FormatRecord writes except the size name, which the caller supplies. A
// field left out here would carry over a value from the record loaded before.
void SetNewSizeDefaults(CLbe& lbe) {
    lbe.dCondDcResistance = 0.07;
    lbe.dCondResistance = 0.075;
    lbe.dCondInductiveReactance = 0.4;
    lbe.dCondCapacitiveReactance = 0.1;
    lbe.dCondAmpacity = 1000.0;
    lbe.dCondAreaKcm = 1300.0;
    lbe.dCondDiameter = 1.5;
    lbe.dCondReserved1 = 1.0;
    lbe.sCondStrands = "50/20";
    lbe.dCondAlStrandDiameter = 0.15;
    lbe.dCondUltimateStrength = 40000.0;
    lbe.dCondReserved2 = 1000.0;
    lbe.dCondReserved3 = 1.0;
    lbe.dCondReserved4 = 24.0;
    lbe.dCableWeight = 1500.0;
    lbe.dCondSteelStrandDiameter = 0.1;
}

void OnNewConductorSize(CxDialog* form, void* owner) {
    CLbe& lbe = Library(owner);
    if (!TakeSelection(*form, lbe, false))
        return;
    // The selected size is the template of the new one.
    const CxPinax* sizes = form->Table(1);
    const int size = sizes != nullptr ? sizes->GetSelection() : -1;
    // TakeSelection has put this size in sCondSize, the key the load searches by.
    if (size >= 0 && size < static_cast<int>(lbe.vSizeNames.size()))
        lbe.LoadConductorRecord();
    else
        SetNewSizeDefaults(lbe);
    // Must follow the load, which would otherwise search for NEW_SIZE instead of the template. The
    // new name also makes the write append a record rather than replace the template, unless that
    // name is already in the file.
    lbe.sCondSize = "NEW_SIZE";
    if (lbe.EditConductorRecord() && lbe.WriteConductorRecord(1))
        RefillTables(*form, lbe);
}

void OnDeleteConductorSize(CxDialog* form, void* owner) {
    CLbe& lbe = Library(owner);
    if (!TakeSelection(*form, lbe, true))
        return;
    if (!library::AskLibraryQuestion("Delete conductor " + lbe.sCondSize + " ?"))
        return;
    // Mode 0 rewrites the file without the matching record. The tables are refilled only if that
    // succeeded.
    if (lbe.WriteConductorRecord(0))
        RefillTables(*form, lbe);
}

// Works from the boxes, so edits not yet accepted count. The result is for the base frequency,
// like the other values on the form: at 60 Hz a radius of 0.01 ft from ConductorGmrFeet gives
// -0.00466 * 60 * -2 = 0.5592.
void OnComputeInductiveReactance(CxDialog* form, void* /*owner*/) {
    const double f = GetBaseFrequency();
    const double gmr = ConductorGmrFeet(GetNumber(*form, kDiameterBox) * 0.5, GetNumber(*form, kAreaBox));
    SetText(*form, kInductiveBox, common::CFormat("%.7f", -0.00466 * f * std::log10(gmr)));
}

// The ratio 24 / diameter is one foot, in inches, over the radius. A diameter of 2.4 gives
// log10(10) = 1, so at 60 Hz the box shows 4.1 / 60 = 0.0683333.
void OnComputeCapacitiveReactance(CxDialog* form, void* /*owner*/) {
    const double f = GetBaseFrequency();
    SetText(*form, kCapacitiveBox,
            common::CFormat("%.7f", std::log10(24.0 / GetNumber(*form, kDiameterBox)) * 4.1 / f));
}

// This button is the one reader of the core diameter box. The core diameter is not stored: the
// next opening of the form derives it again from diameter and area.
void OnComputeConductorArea(CxDialog* form, void* /*owner*/) {
    SetText(*form, kAreaBox,
            common::CFormat("%.3f", AnnulusAreaKcmil(GetNumber(*form, kDiameterBox),
                                                     GetNumber(*form, kCoreDiameterBox))));
}

// The three lines of the current record: the area with three decimals when the record replaces
// one, with two when it is appended.
std::string FormatRecord(const CLbe& lbe, bool replacing) {
    // The first two lines carry eight values each and the third carries one, in the order
    // LoadConductorRecord picks them up by index. Widths are minimums and blanks stand between the
    // fields, so a long value shifts the columns but stays a separate token.
    std::string text = common::CFormat(replacing ? "%-12s %8.4f %8.4f %8.4f %8.4f %8.2f %8.3f %8.4f\r\n"
                                                 : "%-12s %8.4f %8.4f %8.4f %8.4f %8.2f %8.2f %8.4f\r\n",
                                       lbe.sCondSize.c_str(), lbe.dCondDcResistance, lbe.dCondResistance,
                                       lbe.dCondInductiveReactance, lbe.dCondCapacitiveReactance,
                                       lbe.dCondAmpacity, lbe.dCondAreaKcm, lbe.dCondDiameter);
    // The decimals here limit what survives a save, whatever the form showed: an aluminium strand
    // diameter typed as 0.15126 is stored as 0.1513. The stranding text is a single token and must
    // contain no blanks.
    text += common::CFormat("%6.0f   %12s %8.4f %8.0f %8.0f %8.4f %8.0f %8.1f\r\n", lbe.dCondReserved1,
                            lbe.sCondStrands.c_str(), lbe.dCondAlStrandDiameter, lbe.dCondUltimateStrength,
                            lbe.dCondReserved2, lbe.dCondReserved3, lbe.dCondReserved4, lbe.dCableWeight);
    text += common::CFormat("            %9.4f\r\n", lbe.dCondSteelStrandDiameter);
    return text;
}

}  // namespace

// Returns 0 just when the form cannot be loaded. Changes are saved by the callbacks while the form
// is open, so closing it has nothing left to save or undo.
int CLbe::EditConductorLibrary() {
    std::unique_ptr<CxDialog> form = LoadLibraryForm(kLibraryForm);
    if (!form)
        return 0;
    if (CxPinax* types = form->Table(0))
        types->m_onSelect = OnConductorTypeSelected;
    // A double click does the same as the edit button. The lambda drops the two integers, because
    // OnEditConductorSize takes its row from the table's selection.
    if (CxPinax* sizes = form->Table(1))
        sizes->m_onDoubleClick = [](CxDialog* f, void* owner, int, int) { OnEditConductorSize(f, owner); };
    const struct {
        int button;
        FormCallback callback;
    } buttons[] = {
        {kSortByNameButton, OnSortConductorsByName}, {kSortByAreaButton, OnSortConductorsByArea},
        {kNewTypeButton, OnAddConductorType},        {kDeleteTypeButton, OnDeleteConductorType},
        {kEditSizeButton, OnEditConductorSize},      {kNewSizeButton, OnNewConductorSize},
        {kDeleteSizeButton, OnDeleteConductorSize},
    };
    for (const auto& b : buttons)
        if (CxButton* button = form->Button(b.button))
            button->m_onClick = b.callback;
    SetLabel(*form, 0, DcResistanceHeading());
    FillConductorTypeTable(*form);
    FillConductorSizeTable(*form);
    form->DoModal();
    return 1;
}

int CLbe::FillConductorTypeTable(CxDialog& form) {
    if (!ListLibraryFiles(".con"))
        return 0;
    CxPinax* types = form.Table(0);
    if (types == nullptr)
        return 0;
    // The comparison below is exact, so the current type is brought to upper case before it is
    // looked for among the listed names.
    sCondType = Upper(sCondType);
    const int count = static_cast<int>(vLibraryNames.size());
    types->SetSize(count, 1);
    types->m_columnHeads[0] = "Type";
    // Row 0 is selected when the current type is not in the list, for example after its file was
    // deleted.
    int selected = 0;
    for (int r = 0; r < count; ++r) {
        types->m_rowHeads[static_cast<std::size_t>(r)] = std::to_string(r + 1);
        types->SetCell(r, 0, vLibraryNames[static_cast<std::size_t>(r)]);
        if (vLibraryNames[static_cast<std::size_t>(r)] == sCondType)
            selected = r;
    }
    types->SelectRow(selected);
    return 1;
}

int CLbe::AddConductorType(CxDialog& /*libraryForm*/) {
    std::unique_ptr<CxDialog> form = LoadLibraryForm(kNewTypeForm);
    if (!form || form->DoModal() != 1)
        return 0;
    const std::string name = library::CleanName(GetText(*form, 0));
    // Set before the checks, so a refused or empty name stays in sCondType after a return of 0.
    // TakeSelection overwrites it before the next action on a selected type.
    sCondType = name;
    if (name.empty())
        return 0;
    // Lists the files again so that the duplicate check sees the directory as it is now, not as it
    // was when the table was filled.
    ListLibraryFiles(".con");
    for (const std::string& listed : vLibraryNames) {
        if (listed == name) {
            library::ShowLibraryMessage("Conductor type " + name + " already exists");
            return 0;
        }
    }
    const std::string path = DataFileForWriting(name + ".con");
    // The new file holds only the header text. Sizes are added later through WriteConductorRecord,
    // which copies the header and appends after it.
    if (!common::WriteFileAtomically(path, library::ConductorFileHeader(name))) {
        library::ShowLibraryMessage("Could not create File: " + path);
        return 0;
    }
    return 1;
}

int CLbe::DeleteConductorFile(const std::string& type) {
    const auto path = FindDataFile(type + ".con");
    if (!path)
        return 0;
    std::error_code ec;
    // With the error code overload a failed removal gives 0 instead of throwing out of a form
    // callback.
    return std::filesystem::remove(*path, ec) && !ec ? 1 : 0;
}

// The record fields are assigned only after the size is found, so a failed load leaves the
// previous values in place, apart from the upper-casing of the two names.
int CLbe::LoadConductorRecord() {
    sCondType = Upper(sCondType);
    sCondSize = Upper(sCondSize);
    common::FileHandle file = library::OpenConductorFile(sLibraryDir, sCondType);
    if (!file) {
        library::ShowLibraryMessage("3 - Conductor Data File Not Found: " + ConductorFilePath(sCondType));
        return 0;
    }
    if (!library::SkipToStartLine(file.get()))
        return 0;
    // FindRecord leaves the file just behind the record's first line, so the two reads below get
    // its second and third lines. Nothing may read from the file in between.
    const auto first = library::FindRecord(file.get(), sCondSize);
    if (first.empty())
        return 0;
    std::string line;
    library::ReadLine(file.get(), line);
    const auto second = SplitLine(line, library::kRecordTokens);
    if (!library::ReadLine(file.get(), line))
        line.clear();
    const auto third = SplitLine(line, library::kRecordTokens);

    // Direct indexing up to 7 relies on FindRecord returning either nothing or a full line. The
    // second and third lines have had no such check and go through TokenAt.
    dCondDcResistance = TextToDouble(first[1]);
    dCondResistance = TextToDouble(first[2]);
    dCondInductiveReactance = TextToDouble(first[3]);
    dCondCapacitiveReactance = TextToDouble(first[4]);
    dCondAmpacity = TextToDouble(first[5]);
    dCondAreaKcm = TextToDouble(first[6]);
    dCondDiameter = TextToDouble(first[7]);
    dCondReserved1 = TextToDouble(TokenAt(second, 0));
    sCondStrands = TokenAt(second, 1);
    dCondAlStrandDiameter = TextToDouble(TokenAt(second, 2));
    dCondUltimateStrength = TextToDouble(TokenAt(second, 3));
    dCondReserved2 = TextToDouble(TokenAt(second, 4));
    dCondReserved3 = TextToDouble(TokenAt(second, 5));
    dCondReserved4 = TextToDouble(TokenAt(second, 6));
    dCableWeight = TextToDouble(TokenAt(second, 7));
    dCondSteelStrandDiameter = TextToDouble(TokenAt(third, 0));
    return 1;
}

int CLbe::EditConductorRecord() {
    std::unique_ptr<CxDialog> form = LoadLibraryForm(kRecordForm);
    if (!form)
        return 0;
    const double f = GetBaseFrequency();
    // The range check also keeps the scale factor away from zero, which matters because the code
    // below divides by it.
    if (f < kLowestBaseFrequency || f > kHighestBaseFrequency) {
        library::ShowLibraryMessage("System Base Frequency is Out of Range\r\nAllowable Range is 40-70 Hz");
        return 0;
    }
    // Ratio of base to library frequency, for example 50 / 60 = 0.8333.
    const double m = f / kLibraryFrequency;

    SetLabel(*form, 0, sCondType);
    SetLabel(*form, 1, DcResistanceHeading());
    SetLabel(*form, 3, common::CFormat("* Resistance and Reactances at %.1f Hz", f));
    for (int box : {2, 4, 5})
        SetLabel(*form, box, "Ohms / mile");
    SetLabel(*form, 6, "MegaOhms * miles");
    SetLabel(*form, 7, "kcm");
    for (int box = 8; box <= 11; ++box)
        SetLabel(*form, box, "inches");
    SetLabel(*form, 12, "lb");
    SetLabel(*form, 13, "pounds / 1000 feet");

    SetText(*form, kSizeBox, sCondSize);
    SetText(*form, kDcResistanceBox, common::CFormat("%.5f", dCondDcResistance));
    // Only the part above the DC resistance is scaled. With 0.07 DC and 0.075 at 60 Hz, a 50 Hz
    // system shows 0.07 + 0.005 * 0.8333 = 0.07417.
    SetText(*form, kResistanceBox,
            common::CFormat("%.5f", (dCondResistance - dCondDcResistance) * m + dCondDcResistance));
    // Inductive reactance grows with frequency and capacitive reactance falls. At 50 Hz a stored
    // 0.4 shows as 0.33333 and a stored 0.1 as 0.12000.
    SetText(*form, kInductiveBox, common::CFormat("%.5f", dCondInductiveReactance * m));
    SetText(*form, kCapacitiveBox, common::CFormat("%.5f", dCondCapacitiveReactance / m));
    SetText(*form, kAmpacityBox, Optional(dCondAmpacity, "%.1f", kNotGiven));
    SetText(*form, kAreaBox, common::CFormat("%.3f", dCondAreaKcm));
    SetText(*form, kDiameterBox, common::CFormat("%.5f", dCondDiameter));
    SetText(*form, kCoreDiameterBox, common::CFormat("%.5f", CoreDiameter()));
    SetText(*form, kStrandsBox, sCondStrands);
    SetText(*form, kAlStrandBox, Optional(dCondAlStrandDiameter, "%.5f", kNotGiven));
    SetText(*form, kSteelStrandBox, Optional(dCondSteelStrandDiameter, "%.5f", kNotGiven));
    SetText(*form, kStrengthBox, Optional(dCondUltimateStrength, "%.2f", 0.0));
    SetText(*form, kWeightBox, Optional(dCableWeight, "%.2f", 0.0));

    if (CxButton* button = form->Button(kInductiveButton))
        button->m_onClick = OnComputeInductiveReactance;
    if (CxButton* button = form->Button(kCapacitiveButton))
        button->m_onClick = OnComputeCapacitiveReactance;
    if (CxButton* button = form->Button(kAreaButton))
        button->m_onClick = OnComputeConductorArea;

    // Up to here no record field has changed, so cancelling leaves the record as loaded.
    if (form->DoModal() != 1)
        return 0;

    // A record without a size name, or with a stranding text that splits into several words or
    // none, would no longer have its eight tokens a line: every later save of the type would then
    // refuse the file as corrupted.
    const std::string size = library::CleanName(GetText(*form, kSizeBox));
    if (size.empty()) {
        library::ShowLibraryMessage("Conductor size name is empty: the record was not changed");
        return 0;
    }
    // Nothing below can fail, so the fields change together or not at all. They are still only in
    // memory: the caller must call WriteConductorRecord to save them.
    sCondSize = size;
    // Must be read before the next line, which removes and adds back this new DC value to undo the
    // scaling done for display.
    dCondDcResistance = GetNumber(*form, kDcResistanceBox);
    dCondResistance = (GetNumber(*form, kResistanceBox) - dCondDcResistance) / m + dCondDcResistance;
    dCondInductiveReactance = GetNumber(*form, kInductiveBox) / m;
    dCondCapacitiveReactance = GetNumber(*form, kCapacitiveBox) * m;
    dCondAmpacity = ReadOptional(*form, kAmpacityBox, kNotGiven);
    dCondAreaKcm = GetNumber(*form, kAreaBox);
    dCondDiameter = GetNumber(*form, kDiameterBox);
    sCondStrands = library::CleanName(GetText(*form, kStrandsBox));
    // A stand-alone 1 keeps the token count of the second line, and GetConductorStranding reads it
    // as 1 and 0 strands.
    if (sCondStrands.empty())
        sCondStrands = '1';
    dCondAlStrandDiameter = ReadOptional(*form, kAlStrandBox, kNotGiven);
    dCondSteelStrandDiameter = ReadOptional(*form, kSteelStrandBox, kNotGiven);
    dCondUltimateStrength = ReadOptional(*form, kStrengthBox, 0.0);
    dCableWeight = ReadOptional(*form, kWeightBox, 0.0);
    return 1;
}

// Mode 1 replaces the record named sCondSize or appends it; mode 0 drops it. The new content is
// built completely in memory, so an error found on the way returns before the file is touched.
int CLbe::WriteConductorRecord(int mode) {
    sCondType = Upper(sCondType);
    sCondSize = Upper(sCondSize);
    const auto path = FindDataFile(sCondType + ".con");
    std::vector<std::string> lines;
    if (!path || !library::ReadTextLines(*path, lines)) {
        library::ShowLibraryMessage("5 - Conductor Data File Not Found: " + ConductorFilePath(sCondType));
        return 0;
    }

    std::string out;
    std::size_t i = 0;
    // Copies everything up to and including the start line unchanged. The increment inside the
    // test leaves `i` on the first record line.
    while (i < lines.size()) {
        out += lines[i] + "\r\n";
        if (library::IsStartLine(lines[i++]))
            break;
    }
    bool matched = false;
    while (i < lines.size()) {
        // A record cut short by the end of the file counts as damaged: the file stays as it was.
        const std::string empty;
        const std::string& line1 = lines[i];
        const std::string& line2 = i + 1 < lines.size() ? lines[i + 1] : empty;
        const std::string& line3 = i + 2 < lines.size() ? lines[i + 2] : empty;
        // The limit of 16 is above the required count, so lines with extra tokens pass: just too
        // few tokens count as damage.
        const auto tokens1 = SplitLine(line1, 16);
        const auto tokens2 = SplitLine(line2, 16);
        const auto tokens3 = SplitLine(line3, 16);
        // Stays -1 for a sound record, otherwise takes the token count of the first bad line for
        // the message. A first line with five tokens reports "narg = 5". The third line needs just
        // one token.
        int failed = -1;
        if (tokens1.size() < kRecordLineTokens)
            failed = static_cast<int>(tokens1.size());
        else if (tokens2.size() < kRecordLineTokens)
            failed = static_cast<int>(tokens2.size());
        else if (tokens3.empty())
            failed = 0;
        if (failed >= 0) {
            library::ShowLibraryMessage("Corrupted conductor data file " + ConductorFilePath(sCondType) +
                                        "\r\n" + line1 + "\r\n" + line2 + "\r\n" + line3 + "\r\n" +
                                        common::CFormat("narg = %d", failed));
            return 0;
        }
        // Sizes are compared upper-cased, as every reader of the file compares them.
        if (Upper(tokens1[0]) == sCondSize) {
            matched = true;
            if (mode == 1)
                out += FormatRecord(*this, true);
        } else {
            // Other records are copied as text and not reformatted, so values this class does not
            // parse, or extra decimals, survive the save.
            out += line1 + "\r\n" + line2 + "\r\n" + line3 + "\r\n";
        }
        i += 3;
    }
    // Mode 0 without a match appends nothing: the file is written back with the same records and
    // the result is still 1.
    if (mode == 1 && !matched)
        out += FormatRecord(*this, false);

    if (!common::WriteFileAtomically(*path, out)) {
        library::ShowLibraryMessage("Could not create File: " + *path);
        return 0;
    }
    return 1;
}

double CLbe::CoreDiameter() const {
    constexpr double kPi = 3.141592653589793;
    // Treats the conductor as a ring and solves its area for the inner radius, in metres. Diameter
    // 1.5 in with 1300 kcmil: the full circle is 2250 kcmil, the core 950, so the core diameter is
    // about 0.975 in.
    const double radius = dCondDiameter * 0.5 * 0.0254;
    const double x = radius * radius - dCondAreaKcm * 5.067074790974978e-7 / kPi;
    // An area that fills the whole circle or exceeds it leaves no core and gives 0, which also
    // keeps a negative number out of the square root. The factor is 2 / 0.0254, from radius in
    // metres to diameter in inches.
    return x > 0.0 ? std::sqrt(x) * 78.74015748031493 : 0.0;
}
