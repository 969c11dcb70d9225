// Case opening, creation and file naming; the check of the measurement electrodes and the default
// electrodes of a case.

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>

#include "common/ansitext.h"
#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/codepage.h"
#include "common/folders.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "common/speechvoice.h"
#include "ground/m139data.h"
#include "instrument/caseelectrodes.h"
#include "instrument/casehooks.h"
#include "instrument/caselinks.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkglobals.h"

namespace {

// Index of the function that OpenCase and NewCase turn down with PoleGroundMessage unless
// g_DeveloperTree is set.
constexpr int kPoleGround = 10;
// Length handed to AddProbeRod for the rods of both layouts, the default line and the one of
// CreateProbeLineElectrodes.
constexpr double kRodLengthFeet = 2.0;
// The default probes along +x from the meter (feet): the nearest 100 ft out, one every 30 ft, the
// current return at 800 ft. So they pass the probe-arrangement guidelines of every function around
// a grounding system up to about 30 m across at the meter: the probes 15 m and more from its edge,
// each nearer to it than to the return by the functions' ratios, and the return more than twice its
// size away.
constexpr double kFirstProbeFeet = 100.0;
// The same gap separates the blue from the yellow probes, so the six stand at 100, 130, 160, 190,
// 220 and 250 ft.
constexpr double kProbeStepFeet = 30.0;
constexpr double kCurrentReturnFeet = 800.0;

/// Splits a path into its folder (with the separator) and its file name: an extension is looked
/// for in the file name only, so a folder with a point in its name never cuts a case name.
std::pair<std::string, std::string> SplitFolder(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    // Without a separator the folder is empty, so that folder + name still gives the path back.
    if (slash == std::string::npos)
        return {std::string(), path};
    // The cut lies behind the separator: "a.b/site" becomes "a.b/" and "site", and the two parts
    // can be joined again as they are.
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string PoleGroundMessage() {
    return std::string("The pole ground impedance function is presently under testing.") +
           "\r\nExpected Release Time: December 2006." + "\r\nPlease select another KYR function.";
}

// The error_code overload does not throw for a path that cannot be examined; such a path counts as
// not existing.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Shared by the two failures of CheckElectrodeGroups: no group at all, and groups that are neither
// reserved names nor a full set of old numbers.
std::string ElectrodeWarning() {
    return std::string("WARNING: Ground system contains an incomplete set of KYR electrodes.") +
           "\r\n(KYR electrodes are identified by reserved group names).";
}

}  // namespace

// Looks up the third character of sCaseExt in g_FunctionLetters and stores the index found. A
// short extension or an unknown letter leaves -1, for which BuildCaseFileNames would add no
// letter.
void KyrDaq::SetFunctionFromExtension() {
    // An extension of fewer than three characters carries no function letter.
    if (sCaseExt.size() < 3) {
        iKyrFunction = -1;
        return;
    }
    // Just the case's letter is raised to upper case; the table entry is compared as it stands, so
    // a lower-case entry would not match.
    const char letter = common::AnsiToUpper(sCaseExt[2]);
    // Reset before the search, so that the function of a case opened earlier does not survive a
    // letter that is not found.
    iKyrFunction = -1;
    for (int f = 0; f < g_FunctionCount; ++f) {
        // Entries that are empty or longer than one character cannot be chosen by an extension;
        // the first match wins.
        if (g_FunctionLetters[f].size() == 1 && g_FunctionLetters[f][0] == letter) {
            iKyrFunction = f;
            return;
        }
    }
}

// Derives the case name and the file names from one path. iKyrFunction must be set before, since
// its letter ends six of the names: OpenCase takes it from the extension, NewCase calls this after
// the case form.
void KyrDaq::BuildCaseFileNames(const std::string& path) {
    // NewCase passes sCaseBasePath itself as the path. The two parts are copies, so the next line
    // may overwrite that member; path must not be read after it.
    const auto [folder, file] = SplitFolder(path);
    sCaseBasePath = folder + RemoveExtension(file);
    sCaseName = GetFileNamePart(sCaseBasePath);
    const std::string letter =
        iKyrFunction >= 0 && iKyrFunction < g_FunctionCount ? g_FunctionLetters[iKyrFunction] : std::string();
    sGroundExt = ".001";
    sFileDT = sCaseBasePath + g_CaseFileExtensions[0] + letter;
    sFileAQ = sCaseBasePath + g_CaseFileExtensions[1] + letter;
    sFileCQ = sCaseBasePath + g_CaseFileExtensions[2] + letter;
    sFileCL = sCaseBasePath + g_CaseFileExtensions[3] + letter;
    sFileFC = sCaseBasePath + g_CaseFileExtensions[4] + letter;
    sFilePK = sCaseBasePath + g_CaseFileExtensions[5] + letter;
    // These names carry no function letter, so cases of different functions with the same base
    // path share them.
    sFileDbg = sCaseBasePath + ".dbg";
    sFileNMF = sCaseBasePath + ".NMF";
    sFileGround = sCaseBasePath + sGroundExt;
}

// Opens a stored case: extension, function, file names, set-up data, then the ground model. Each
// step uses what the one before has set. Returns 1 when the case is open. After a 0 the object may
// already hold the new path, function and flags, so a caller cannot count on the former case being
// intact.
int KyrDaq::OpenCase(const std::string& path) {
    bNewCase = 0;
    bStoredCase = 1;
    sCaseExt = GetFileExtension(SplitFolder(path).second);
    SetFunctionFromExtension();
    // Without a function letter no file of the case can be named.
    if (!CheckFunctionCode())
        return 0;
    // Has to follow SetFunctionFromExtension, because the file names end in the function letter.
    BuildCaseFileNames(path);
    BuildCalibrationFileNames();
    LoadAcquisitionHeader(sFileAQ, 0);
    InitKyrDaq();
    const auto& hooks = GetCaseHooks();
    // While an automatic report runs the readers get 0 for their message argument; without the
    // hook, or with no report running, they get 1.
    const int messages = hooks.autoReportRunning && hooks.autoReportRunning() ? 0 : 1;
    if (iKyrFunction == kPoleGround && !g_DeveloperTree) {
        KyrMessageBox(PoleGroundMessage());
        return 0;
    }
    if (!ReadFileDT(sFileDT, messages, 1))
        return 0;
    // A case without a ground model skips the model files, the default probes and the group check,
    // and still opens.
    if (pM139Data != nullptr) {
        // Without model files a meter position is ensured instead. With them both must be read,
        // and the ground model is not tried once the model list has failed.
        if (!hasModelFiles) {
            EnsureCaseMeterPosition(*pM139Data);
        } else if (!ReadModelList(sFileNMF, messages) || !ReadGroundModelFile(sFileGround, messages)) {
            return 0;
        }
        // The default probes come before the group check, so that the check sees their group names
        // and not an empty model.
        if (HasNoElectrodes(*pM139Data))
            CreateProbeElectrodes();
        // The result is not used: an incomplete electrode set brings a warning but does not keep
        // the case from opening.
        CheckElectrodeGroups(pM139Data);
    }
    BuildPlotQuantityNames();
    return 1;
}

// Creates a case: the form is shown until its function and name are accepted, then come the
// defaults, the measurement set-up form and the writing of the files. Returns 0 when a form is
// missing or left with 0, or when a file cannot be written.
int KyrDaq::NewCase(const std::function<int(KyrDaq&)>& caseForm) {
    bNewCase = 1;
    bStoredCase = 0;
    // A starting value set before the form runs; the form gets the whole object and may replace
    // it.
    sCaseName = "default";
    DATE = static_cast<std::int64_t>(std::time(nullptr));
    const auto& hooks = GetCaseHooks();
    const std::function<int(KyrDaq&)>& form = caseForm ? caseForm : hooks.newCaseForm;
    // Both forms are checked before the first is shown, so the user does not fill in a case that
    // could not be completed.
    if (!form || !hooks.measurementSetupForm)
        return 0;
    // A refused function or name leads back to the form; the loop ends with an accepted case or
    // with a form that returns 0.
    for (;;) {
        if (!form(*this))
            return 0;
        // The check copes with a null model, which it treats as one without groups. Here too it
        // just warns.
        CheckElectrodeGroups(pM139Data);
        // Rebuilt on each pass, since the form may have changed the name or the function.
        sCaseBasePath = GetUserDataDir() + sCaseName;
        BuildCaseFileNames(sCaseBasePath);
        if (iKyrFunction == kPoleGround && !g_DeveloperTree) {
            KyrMessageBox(PoleGroundMessage());
            continue;
        }
        // Comes after BuildCaseFileNames, as it compares the finished case name and looks for the
        // finished file names.
        if (CheckCaseFileName())
            continue;
        break;
    }
    if (pAnal != nullptr)
        pAnal->SetKyrModelSkipDefaults();
    // The function is settled once the loop is left, and the set-up form below can still change
    // these defaults. With a caller's own form the settings stay as that form left them.
    if (!caseForm)
        SetFunctionDefaults();
    if (!hooks.measurementSetupForm(*this))
        return 0;
    // Without a hook to choose the unit, the entered serial number becomes that of the case; it is
    // stored before the initialisation and the calibration file names are done again.
    if (hooks.selectUnitBySerial) {
        hooks.selectUnitBySerial();
    } else {
        g_CaseSerialNumber = g_EnteredSerialNumber;
        InitKyrDaq();
        BuildCalibrationFileNames();
    }
    // Writing stops at the first failure: the later files are not written, the earlier ones stay
    // on the disk.
    if (!WriteFileDT(sFileDT) || !WriteModelList(sFileNMF) || !WriteGroundModelFile(sFileGround))
        return 0;
    BuildPlotQuantityNames();
    return 1;
}

// Returns 1 when the name must not be used and 0 when the case may be written under it. NewCase
// goes back to the form on 1.
int KyrDaq::CheckCaseFileName() {
    // Passes from g_FunctionCount up to 15 compare with an empty name, so where there are such
    // passes an empty case name is refused as well.
    for (int i = 0; i < 16; ++i) {
        const std::string name = i < g_FunctionCount ? RemoveExtension(g_TestKitFiles[i]) : std::string();
        // Both sides are raised to upper case, so a reserved name is recognised however it is
        // typed.
        if (common::Utf8ToUpper(name) == common::Utf8ToUpper(sCaseName)) {
            KyrMessageBox("The file name " + name + " is reserved" +
                          "\r\n\r\nPlease Select a different file name");
            return 1;
        }
    }
    if (FileExists(sFileDT) || FileExists(sFileAQ) || FileExists(sFileCL)) {
        const auto answer = KyrMessageBox("Case " + sCaseName + " already exists\r\nOverwrite ?",
                                          platform::MessageButtons::YesNo);
        // An answer other than Yes counts as a refusal, so files are not overwritten without
        // consent.
        return answer == platform::MessageResult::Yes ? 0 : 1;
    }
    return 0;
}

namespace {

/// The reserved name of an old numeric group 1..8; empty for any other group.
std::string ReservedGroupOfNumber(const std::string& group) {
    // Group 1 stands for g_ProbeNames[0] and group 8 for g_ProbeNames[7], the same pairs that the
    // question in CheckElectrodeGroups lists.
    const int n = common::LeadingInt(group);
    return n >= 1 && n <= 8 ? g_ProbeNames[static_cast<std::size_t>(n - 1)] : std::string();
}

}  // namespace

// Sorts the grounding electrodes' groups into three outcomes: a reserved name present gives 1, a
// set of old numbers gives 1 after an offer to rename them, and the rest gives 0 with a warning.
// Declining the offer still returns 1 and leaves the groups as they are.
int CheckElectrodeGroups(M139Data* model) {
    // A set, so that several electrodes of one group count once in the tally of old numbers below.
    std::set<std::string> groups;
    if (model != nullptr)
        for (const CaseElectrode& e : ListCaseElectrodes(*model))
            if (e.grounding && !e.group.empty())
                groups.insert(e.group);
    if (groups.empty()) {
        KyrMessageBox(ElectrodeWarning());
        return 0;
    }
    // One reserved name is enough to treat the model as using the new names; the conversion is
    // then not offered. Just the first eight entries of g_ProbeNames are compared.
    for (const std::string& group : groups)
        if (std::find(g_ProbeNames.begin(), g_ProbeNames.begin() + 8, group) != g_ProbeNames.begin() + 8)
            return 1;
    const auto numbered = std::count_if(groups.begin(), groups.end(), [](const std::string& g) {
        const int n = common::LeadingInt(g);
        return n >= 1 && n <= 8;
    });
    // With fewer than eight numbered groups the old set is not complete, and no conversion is
    // offered.
    if (numbered < 8) {
        KyrMessageBox(ElectrodeWarning());
        return 0;
    }
    std::string question = std::string("This file contains an old version of KYR electrode group IDs.\r\n") +
                           "Click on YES to convert old numeric group IDs to new group names.\r\n" +
                           "Specifically:\r\n";
    for (int n = 1; n <= 8; ++n)
        question += common::CFormat("\r\n Group %d  -->  Group %s", n, g_ProbeNames[n - 1].c_str());
    // The model cannot be null here: a null model has no groups and has already left with the
    // warning.
    if (KyrMessageBox(question, platform::MessageButtons::YesNo) == platform::MessageResult::Yes)
        RenameElectrodeGroups(*model, ReservedGroupOfNumber);
    return 1;
}

std::string KyrDaq::CaseNameText() const {
    return common::FileNameToText(sCaseName);
}

// Replaces the case's electrodes by the default line: the meter at the origin, six voltage probes
// and the current return. What was there is discarded; OpenCase calls it just for a model without
// electrodes.
void KyrDaq::CreateProbeElectrodes() {
    if (pM139Data == nullptr)
        return;
    M139Data& model = *pM139Data;
    ClearCaseElectrodes(model);
    AddMeterPosition(model, 0, 0);
    // Counting down puts the highest number nearest to the meter: 3B at 100 ft, 2B at 130 ft, 1B
    // at 160 ft.
    for (int p = 3; p >= 1; --p)
        AddProbeRod(model, common::CFormat("Blue Voltage Probe %dB", p), common::CFormat("PROBE-%dB", p),
                    kFirstProbeFeet + kProbeStepFeet * (3 - p), 0, kRodLengthFeet);
    // Continues the line with 6 - p in place of 3 - p: 3Y at 190 ft, 2Y at 220 ft, 1Y at 250 ft.
    for (int p = 3; p >= 1; --p)
        AddProbeRod(model, common::CFormat("Yellow Voltage Probe %dY", p), common::CFormat("PROBE-%dY", p),
                    kFirstProbeFeet + kProbeStepFeet * (6 - p), 0, kRodLengthFeet);
    AddProbeRod(model, "Current Return electrode", "CURR-RET", kCurrentReturnFeet, 0, kRodLengthFeet);
}

// Replaces the case's electrodes by a line symmetrical about a reference rod at the origin, with
// spacing s in feet, reaching from -4 s to 4 s. For s = 20 the source is at -80 ft and the return
// at 80 ft.
void KyrDaq::CreateProbeLineElectrodes(double s) {
    if (pM139Data == nullptr)
        return;
    M139Data& model = *pM139Data;
    ClearCaseElectrodes(model);
    AddProbeRod(model, "Current Source Electrode", "MAIN-GND", -4 * s, 0, kRodLengthFeet);
    // For s = 20: 1B at -60, 2B at -40 and 3B at -20 ft, so number 3 is next to the reference on
    // this side too.
    for (int p = 1; p <= 3; ++p)
        AddProbeRod(model, common::CFormat("Blue Voltage Probe %dB", p), common::CFormat("PROBE-%dB", p),
                    (p - 4) * s, 0, kRodLengthFeet);
    AddProbeRod(model, "Reference Electrode", "REFERENCE", 0, 0, kRodLengthFeet);
    // Set off the line by a quarter of the spacing, so that the meter does not coincide with the
    // reference rod.
    AddMeterPosition(model, 0, s / 4);
    for (int p = 3; p >= 1; --p)
        AddProbeRod(model, common::CFormat("Yellow Voltage Probe %dY", p), common::CFormat("PROBE-%dY", p),
                    (4 - p) * s, 0, kRodLengthFeet);
    AddProbeRod(model, "Current Return electrode", "CURR-RET", 4 * s, 0, kRodLengthFeet);
}

// Gives an eighth of the x extent of the type 3 electrodes, rounded to whole feet. A line of
// CreateProbeLineElectrodes is 8 s long, so this gives back its spacing. Without a model or such
// electrodes the result is 0.
int KyrDaq::GetProbeRodSpread() const {
    if (pM139Data == nullptr)
        return 0;
    bool any = false;
    double low = 0, high = 0;
    for (const CaseElectrode& e : ListCaseElectrodes(*pM139Data)) {
        if (e.type != 3)
            continue;
        // An electrode without parameters is placed at x = 0. The conversion to metres is undone
        // in the return line.
        const double x = e.parameters.empty() ? 0.0 : e.parameters[0] * kMetresPerFoot;
        // The first rod sets both limits. Starting from 0 would stretch the extent to the origin:
        // rods from 100 to 250 ft would give 250 instead of 150.
        low = any ? std::min(low, x) : x;
        high = any ? std::max(high, x) : x;
        any = true;
    }
    // For rods from -80 to 80 ft: 160 * 0.125 = 20. The extent is never negative, so adding 0.5
    // and cutting off rounds correctly.
    return static_cast<int>((high - low) * kFeetPerMetre * 0.125 + 0.5);
}

// Sets views and measurement settings for iKyrFunction, which must be chosen before. The
// oscilloscope branch has its own two views and returns; the other branches go on to the common
// four-view layout.
void KyrDaq::SetFunctionDefaults() {
    // The last index of the plot quantities serves as "no quantity".
    const int none = g_PlotQuantityCount - 1;
    // The oscilloscope branch relies on this: it sets first quantities alone, so its second ones
    // stay empty.
    for (int v = 0; v < 4; ++v)
        views[static_cast<std::size_t>(v)].firstQuantity = views[static_cast<std::size_t>(v)].secondQuantity =
            none;
    // Cleared for each function before the switch; the line impedance branch turns both on again.
    BAD_DATA_CRIT = 0;
    XFER_USING_CT = 0;
    auto view = [this](int v) -> CaseViewAttributes& { return views[static_cast<std::size_t>(v)]; };
    switch (iKyrFunction) {
        case 7:
            SpeakStatus("Continuity Defaults", 0);
            DO_PROBE_CAL = 1, CALIBR_TYPE = 2, NITER_MEAS = 7, NITER_CAL = 2;
            break;
        case 9: {
            SpeakStatus("Oscilloscope Defaults", 0);
            viewCount = 2;
            view(0).firstQuantity = 2;
            view(0).channelCount = 6;
            for (int c = 0; c < 6; ++c)
                view(0).channels[static_cast<std::size_t>(c)] =
                    view(1).channels[static_cast<std::size_t>(c)] = c;
            view(0).viewFlag1 = 1;
            for (int a : {0, 1, 7, 8, 9, 10, 11, 12})
                view(0).waveformAttributes[static_cast<std::size_t>(a)] = 1;
            view(1).firstQuantity = 0;
            for (int a : {0, 3, 4})
                view(1).waveformAttributes[static_cast<std::size_t>(a)] = 1;
            // 2 to the 12th power is 4096 samples.
            NSAM_POWER_OF_2 = 12;
            NOISE_BW_CODE = 4;
            return;
        }
        case 11: {
            SpeakStatus("Line Impedance Defaults", 0);
            EXTERNAL_CT_GAIN_CODE = 3, REDUCTION_METHOD = 1, BAD_DATA_CRIT = 1, DIF_VPROBE_MODE = 1;
            XFER_USING_CT = 1, DO_PROBE_CAL = 0, VOLTAGE_PROBE_ATTENUATORS = 1;
            const int flags[4] = {1, 0, 1, 1};
            for (int v = 0; v < 4; ++v)
                view(v).viewFlag1 = flags[v];
            CALIBR_TYPE = 2, NITER_MEAS = 7, NITER_CAL = 2;
            break;
        }
        // Functions without a branch of their own keep their present calibration and iteration
        // settings and get just the view layout below.
        default:
            SpeakStatus("Defaults Set", 0);
            break;
    }
    // The common layout: view 0 shows channel 6 alone, the other three show channels 0 to 5.
    viewCount = 4;
    view(0).channelCount = 1;
    view(0).channels[0] = 6;
    for (int v = 1; v < 4; ++v) {
        view(v).channelCount = 6;
        for (int c = 0; c < 6; ++c)
            view(v).channels[static_cast<std::size_t>(c)] = c;
    }
    // Views 0 and 1 have a single quantity; view 2 pairs 2 with 8 and view 3 pairs 3 with 9.
    const int first[4] = {0, 10, 2, 3};
    const int second[4] = {none, none, 8, 9};
    for (int v = 0; v < 4; ++v) {
        view(v).firstQuantity = first[v];
        view(v).secondQuantity = second[v];
    }
    view(2).plotMode = 1;
    view(2).waveformAttributes[0] = view(2).waveformAttributes[8] = 1;
    view(0).waveformAttributes[3] = 1;
}
