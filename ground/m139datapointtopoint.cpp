// The point-to-point impedance form of the ground model, its node picker and its report.

#include <complex>
#include <ctime>
#include <memory>
#include <string>

#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "elements/electrode.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "ground/installform.h"
#include "ground/m139data.h"
#include "ground/pointtopointimpedance.h"
#include "solver/elementtype.h"
#include "solver/m139slvr.h"

namespace {

// Shows the impedance between two terminals of a solved ground model and writes the table of such
// impedances to a text file. ShowPointToPointImpedance loads the form and binds its buttons to the
// other methods, which get the model back through the handler's owner pointer. A terminal button
// runs the node picker, and a new choice refreshes the shown value at once. The two chosen names
// are fields of the model, so they outlast the form, and a refresh looks them up again among the
// solver's terminals.
constexpr char kPointToPointForm[] = "DEVICES/M139/GRD_P2PZ.DFE";
constexpr char kNodePickerForm[] = "DEVICES/M139/GRD_SEL_NODE.DFE";

constexpr char kModelAMessage[] =
    "The point-to-point impedance function is not available with Grounding Model A.\r\n"
    "This function can be enabled as follows:\r\n\r\n"
    "   -   Return to EDIT mode.\r\n"
    "   -   Open the ground system editor view.\r\n"
    "   -   Execute the 'Modeling Options' command (Under Tools Menu).\r\n"
    "   -   Select Model B, C, or D radio button\r\n"
    "   -   Repeat the analysis.";

/// Position of `name` among the solver's terminal names, -1 when it is not one.
int TerminalIndex(const M139Slvr& solver, const std::string& name) {
    const std::vector<std::string>& names = solver.TerminalNames();
    // The smaller of the two counts bounds the search, so a name list shorter than the terminal
    // count is not read past its end: with 5 terminals and 3 names, t stops at 2.
    const int terminals = std::min(solver.TerminalCount(), static_cast<int>(names.size()));
    for (int t = 0; t < terminals; ++t)
        if (names[static_cast<std::size_t>(t)] == name)
            return t;
    return -1;
}

/// The grounding-system name of the solver's host record; empty without one.
std::string GroundingSystemName(const M139Slvr* solver) {
    return solver != nullptr && solver->HostRecord() != nullptr ? solver->HostRecord()->sName : std::string();
}

void SetText(CxDialog& form, int position, const std::string& text) {
    // A form without a text box at this position is accepted; the text is then dropped.
    if (CxTextBox* box = form.TextBox(position))
        box->SetTextAndRedraw(text);
}

}  // namespace

void M139Data::ShowPointToPointImpedance() {
    if (pM139Slvr == nullptr || pM139Slvr->GetGroundModel() <= 0) {
        KyrMessageBox(kModelAMessage);
        return;
    }
    std::unique_ptr<CxDialog> form = LoadInstallationForm(kPointToPointForm, this);
    if (!form)
        return;
    SetText(*form, 0, CaseTitle ? CaseTitle() : std::string());
    SetText(*form, 1, GroundingSystemName(pM139Slvr));
    const std::string* captions[] = {&sP2PFromTerminal, &sP2PToTerminal};
    for (int k = 0; k < 2; ++k)
        if (CxButton* button = form->Button(k)) {
            button->m_caption = *captions[k];
            // k is captured by value because the handler runs later, inside DoModal, when the loop
            // variable no longer exists.
            button->m_onClick = [k](CxDialog* dialog, void* owner) {
                static_cast<M139Data*>(owner)->PickPointToPointTerminal(*dialog, k);
            };
        }
    // Runs before DoModal so that the form opens with the value for the names kept from an earlier
    // use.
    UpdatePointToPointImpedance(*form);
    if (CxButton* button = form->Button(2))
        button->m_onClick = [](CxDialog*, void*) { KyrMessageBox("Function not presently available"); };
    if (CxButton* button = form->Button(3))
        button->m_onClick = [](CxDialog*, void* owner) {
            static_cast<M139Data*>(owner)->WritePointToPointTable();
        };
    form->DoModal();
}

int M139Data::PickPointToPointTerminal(CxDialog& form, int k) {
    // A reference to the model's own field, so the picker stores the choice directly. SelectNode
    // assigns it as its last step, which leaves the old name in place when the user cancels.
    std::string& terminal = k == 0 ? sP2PFromTerminal : sP2PToTerminal;
    if (!SelectNode(terminal))
        return 0;
    if (CxButton* button = form.Button(k)) {
        button->m_caption = terminal;
        button->Redraw(true);
    }
    return UpdatePointToPointImpedance(form);
}

int M139Data::UpdatePointToPointImpedance(CxDialog& form) {
    if (pM139Slvr == nullptr)
        return 1;
    const int model = pM139Slvr->GetGroundModel();
    // Models 1 to 3 have a value to show; for another number the text box keeps its present
    // content, and the result is still 1.
    if (model < 1 || model > 3)
        return 1;
    const int i = TerminalIndex(*pM139Slvr, sP2PFromTerminal);
    const int j = TerminalIndex(*pM139Slvr, sP2PToTerminal);
    std::complex<double> z;
    // A name that is no terminal of the solution (or a solution without its matrix) shows nothing.
    SetText(form, 2,
            SolverPointToPointImpedance(*pM139Slvr, i, j, z) ? FormatPointToPointImpedance(model, z)
                                                             : std::string());
    return 1;
}

int M139Data::WritePointToPointTable() {
    if (pM139Slvr == nullptr)
        return 0;
    // The extension is cut from the file's name only: the case folder usually holds points
    // ("~/.local/share/..."), and a cut there would write the table beside the home folder.
    const std::string base = CaseBasePath ? CaseBasePath() : std::string();
    // For a base path "/data/.cases/site.v2" the name is "site.v2", the folder part
    // "/data/.cases/" is kept whole, and the table goes to "/data/.cases/site.txt".
    const std::string name = GetFileNamePart(base);
    const std::string path = base.substr(0, base.size() - name.size()) + RemoveExtension(name) + ".txt";
    const std::string text =
        PointToPointReportText(*pM139Slvr, CaseTitle ? CaseTitle() : std::string(),
                               GroundingSystemName(pM139Slvr), static_cast<std::int64_t>(std::time(nullptr)));
    if (!common::WriteFileAtomically(path, text)) {
        KyrMessageBox("Failed to create file: " + path);
        return 0;
    }
    KyrMessageBox("Point to Point Impedance Table Written in ASCII file " + path);
    return 1;
}

bool M139Data::SelectNode(std::string& name) {
    std::unique_ptr<CxDialog> form = LoadInstallationForm(kNodePickerForm, this);
    if (!form)
        return false;
    std::vector<std::string> buses;
    for (const Electrode* element : Elements())
        if (element->GetTypeCode() == ElementType::kNodeInterface)
            buses.push_back(element->GetBusName());
    const int rows = static_cast<int>(buses.size());
    CxPinax* table = form->Table(0);
    if (table != nullptr) {
        table->SetSize(rows, 1);
        // Stays -1 when the present name is not among the buses. The loop does not stop at a
        // match, so of several rows with the same name the last is selected.
        int current = -1;
        for (int r = 0; r < rows; ++r) {
            table->m_rowHeads[static_cast<std::size_t>(r)] = common::CFormat("%d", r + 1);
            table->SetCell(r, 0, buses[static_cast<std::size_t>(r)]);
            if (buses[static_cast<std::size_t>(r)] == name)
                current = r;
        }
        table->SelectRow(current);
        table->m_onDoubleClick2 = [](CxDialog* dialog, void*) { dialog->CloseWithOK(); };
    }
    if (form->DoModal() != 1 || table == nullptr)
        return false;
    // Table rows were filled in the order of buses, so the row number is also the index into it;
    // the range test covers a dialog closed with no row selected.
    const int row = table->GetSelection();
    if (row < 0 || row >= rows)
        return false;
    name = buses[static_cast<std::size_t>(row)];
    return true;
}
