/*
 * Exercises the helpers that fill list boxes with phases and prefixed units, pick the unit that
 * suits a value, and switch a text box between alarm and normal. They work on plain list and form
 * objects, so no window is needed.
 */
#include "forms/formhelpers.h"

#include <gtest/gtest.h>

#include "common/folders.h"
#include "forms/cxdialog.h"
#include "forms/cxlistbox.h"
#include "forms/cxtextbox.h"

namespace {

TEST(FormHelpers, PhaseAndPrefixListsAppendToWhatIsThere) {
    CxListBox list;
    list.SetItems(std::vector<std::string>{"none"}, 0);
    FillPhaseList(list);
    EXPECT_EQ(list.m_entries,
              (std::vector<std::string>{"none", "A", "B", "C", "N", "G", "L1", "L2", "NN", "GG"}));
    CxListBox units;
    FillComboWithPrefixes(units, "Ohm");
    ASSERT_EQ(units.m_entries.size(), 11u);
    // Entries run from the smallest prefix to the largest, with the bare unit at index 5.
    EXPECT_EQ(units.m_entries[0], "fOhm");
    EXPECT_EQ(units.m_entries[5], "Ohm");
    EXPECT_EQ(units.m_entries[6], "kOhm");
    EXPECT_EQ(units.m_entries[10], "POhm");
}

TEST(FormHelpers, EngineeringPrefixSelectsTheMatchingEntry) {
    CxListBox units;
    FillComboWithPrefixes(units, "A");
    // 0.05 A is 50 mA, so the text carries the scaled number and the list selection carries the
    // unit; neither is complete without the other.
    EXPECT_EQ(SelectEngineeringPrefix(units, 0.05), "50.000");
    EXPECT_EQ(units.GetSelectedText(), "mA");
    EXPECT_EQ(SelectEngineeringPrefix(units, 4700.0), "4.7000");
    EXPECT_EQ(units.GetSelectedText(), "kA");
}

TEST(FormHelpers, TextAlarmChangesColoursOnlyOnAStateChange) {
    CxDialog form;
    form.m_formFilePath = common::FindFactoryFile("save_as.dfe").value_or("");
    ASSERT_TRUE(form.LoadForm());
    CxTextBox* box = form.TextBox(1);
    ASSERT_NE(box, nullptr);
    // Matches neither state 0 nor state 1, so the first call counts as a change.
    int last = -1;
    SetFormTextAlarm(form, 1, 1, last, "Low current");
    EXPECT_EQ(last, 1);
    EXPECT_EQ(box->m_text, "Low current");
    EXPECT_EQ(box->m_backColour, 255u) << "red";
    EXPECT_EQ(box->m_textColour, 92u);
    box->m_text = "kept";
    SetFormTextAlarm(form, 1, 1, last, "Again");
    EXPECT_EQ(box->m_text, "kept") << "same state: nothing changes";
    SetFormTextAlarm(form, 1, 0, last, "Current OK");
    EXPECT_EQ(box->m_backColour, 92u);
    EXPECT_EQ(box->m_textColour, 0u);
    SetFormTextAlarm(form, 99, 1, last, "no such box");  // a missing box is passed over
    // The new state is recorded even though box 99 does not exist.
    EXPECT_EQ(last, 1);
}

}  // namespace
