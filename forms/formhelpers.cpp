#include "forms/formhelpers.h"

#include "common/numberformat.h"
#include "forms/cxdialog.h"
#include "forms/cxlistbox.h"
#include "forms/cxtextbox.h"

namespace {

constexpr const char* kPrefixes[] = {"f", "p", "n", "u", "m", "", "k", "M", "G", "T", "P"};

void Append(CxListBox& list, std::vector<std::string> added) {
    std::vector<std::string> entries = list.m_entries;
    entries.insert(entries.end(), added.begin(), added.end());
    list.SetItems(entries, list.m_curSel);
}

}  // namespace

void FillPhaseList(CxListBox& list) {
    Append(list, {"A", "B", "C", "N", "G", "L1", "L2", "NN", "GG"});
}

void FillComboWithPrefixes(CxListBox& list, const std::string& unit) {
    std::vector<std::string> entries;
    for (const char* prefix : kPrefixes)
        entries.push_back(std::string(prefix) + unit);
    Append(list, std::move(entries));
}

std::string SelectEngineeringPrefix(CxListBox& list, double x) {
    int index = 5;
    std::string number = FormatEngineering(x, &index);
    list.SetCurSel(index);
    return number;
}

void SetFormTextAlarm(CxDialog& form, int position, int state, int& lastState, const std::string& text) {
    if (state == lastState)
        return;
    lastState = state;
    CxTextBox* box = form.TextBox(position);
    if (box == nullptr)
        return;
    box->m_text = text;
    box->m_backColour = state != 0 ? kAlarmBackground : kQuietBackground;
    box->m_textColour = state != 0 ? kAlarmText : kQuietText;
    box->Redraw(true);
}
