// The conductor picker form and the re-sorting of a conductor data file, with the form run by a
// runner that answers with the test's steps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "forms/formrunner.h"
#include "forms/testing/formcontract.h"
#include "library/clbe.h"
#include "tests/library/libraryforms.h"

namespace {

using ::testing::ElementsAre;

constexpr const char* kHeader = "Type: COPPER\r\n--- format notes ---\r\n\r\nStart Data --------\r\n";

/// One record: the size, its area and ampacity columns.
std::string Record(const std::string& size, double area, double ampacity = 9999) {
    char line[200];
    std::snprintf(line, sizeof line, "%-6s 0.2639  0.2650  0.4972  0.1133  %.2f  %.3f  0.5277\r\n",
                  size.c_str(), ampacity, area);
    return std::string(line) + "     0   19  0.1055  0  0  0.0000  0  3381.9\r\n            9999.0000\r\n";
}

using ConductorPicker = LibraryFormFixture;

TEST(ConductorPickerForm, KeepsItsContract) {
    forms::testing::FormContract c("APPS/LBE/lbe_001.DFE");
    c.Has(forms::ItemKind::Table, 0, "types")
        .Has(forms::ItemKind::Table, 1, "sizes")
        .HasRange(forms::ItemKind::Button, 1, 2, "sort by name and by area")
        .Type(CxButton::kPush)
        .HasOkButton()
        .HasCancelButton();
    EXPECT_EQ(c.Check(), "");
}

TEST_F(ConductorPicker, OpensOnTheCurrentTypeAndSize) {
    WriteData("COPPER.con", kHeader + Record("2", 66.4) + Record("4/0", 211.6, 480));
    WriteData("STEEL.con", kHeader + Record("1/2", 100));
    lbe.sCondType = "COPPER";
    lbe.sCondSize = "4/0";
    Then([](CxDialog& form) {
        CxPinax& types = *form.Table(0);
        EXPECT_EQ(types.m_rows, 2);
        EXPECT_EQ(types.GetSelection(), 0);
        EXPECT_EQ(types.m_rowHeads[1], "2");
        CxPinax& sizes = *form.Table(1);
        EXPECT_EQ(sizes.GetSelection(), 1);
        EXPECT_EQ(sizes.m_columnHeads[1], "DCRes\r\n(Ohms/Mile)");
        EXPECT_EQ(sizes.GetCell(1, 1), "0.2639");
        EXPECT_EQ(sizes.GetCell(1, 2), "211.6");
        EXPECT_EQ(sizes.GetCell(1, 3), "0.5277");
        EXPECT_EQ(sizes.GetCell(1, 4), "19");
        EXPECT_EQ(sizes.GetCell(1, 5), "480");
        EXPECT_EQ(sizes.GetCell(0, 5), "") << "an ampacity of 9999 is not given";
        // Another type, and OK without a size row: its first size.
        types.SelectRow(1);
        types.m_onSelect(&form, form.m_owner);
        EXPECT_EQ(sizes.m_rows, 1);
        return 1;
    });
    EXPECT_EQ(lbe.SelectConductor(0), 1);
    EXPECT_EQ(lbe.sCondType, "STEEL");
    EXPECT_EQ(lbe.sCondSize, "1/2");

    // The alternate pair; a type in lower case is not preselected.
    lbe.sAltCondType = "copper";
    Then([](CxDialog& form) {
        EXPECT_EQ(form.Table(0)->GetSelection(), -1);
        return 1;
    });
    EXPECT_EQ(lbe.SelectConductor(1), 0) << "OK without a type";
    EXPECT_EQ(lbe.sAltCondType, "copper");
    Then([](CxDialog&) { return 2; });
    EXPECT_EQ(lbe.SelectConductor(0), 0);
    EXPECT_EQ(lbe.sCondType, "STEEL");
}

TEST_F(ConductorPicker, SortingByAreaRewritesTheFileAndKeepsEachRecordWhole) {
    WriteData("COPPER.con", kHeader + Record("4/0", 211.6) + Record("2", 66.4) + Record("1/0", 105.5));
    lbe.sCondType = "COPPER";
    Then([](CxDialog& form) {
        form.Button(2)->m_onClick(&form, form.m_owner);
        EXPECT_EQ(form.Table(1)->GetCell(0, 0), "2") << "the size table shows the new order";
        form.Button(1)->m_onClick(&form, form.m_owner);
        EXPECT_EQ(form.Table(1)->GetCell(0, 0), "1/0") << "by name, byte order";
        form.Button(2)->m_onClick(&form, form.m_owner);
        return 2;
    });
    EXPECT_EQ(lbe.SelectConductor(0), 0);
    EXPECT_EQ(g_ConductorSortMode, 1);
    EXPECT_EQ(ReadData("COPPER.con"),
              kHeader + Record("2", 66.4) + Record("1/0", 105.5) + Record("4/0", 211.6));
    EXPECT_TRUE(MessageTexts().empty());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
        left.push_back(entry.path().filename().string());
    EXPECT_THAT(left, ElementsAre("COPPER.con")) << "no temporary file is left behind";
    g_ConductorSortMode = 0;
}

TEST_F(ConductorPicker, DamagedFilesAreShownUpToTheDamageAndNotRewritten) {
    struct Case {
        const char* name;
        std::string text;
        int sizes;
    };
    const Case cases[] = {
        {"ended by a blank line", kHeader + Record("4/0", 211.6) + Record("2", 66.4) + "\r\n", 2},
    };
    for (const Case& k : cases) {
        WriteData("COPPER.con", k.text);
        lbe.sCondType = "COPPER";
        m_ui->Clear();
        Then([&](CxDialog& form) {
            EXPECT_EQ(form.Table(1)->m_rows, k.sizes) << k.name;
            form.Button(2)->m_onClick(&form, form.m_owner);
            return 2;
        });
        lbe.SelectConductor(0);
        EXPECT_THAT(MessageTexts(), ElementsAre("Corrupted data file...")) << k.name;
        EXPECT_EQ(ReadData("COPPER.con"), k.text) << k.name;
    }
    g_ConductorSortMode = 0;

    m_ui->Clear();
    lbe.sCondType = "nosuch";
    lbe.SortConductorFile();
    EXPECT_EQ(lbe.sCondType, "NOSUCH");
    EXPECT_THAT(MessageTexts(),
                ElementsAre("4 - Conductor Data File Not Found: " + m_root + "/APPS/LBE/datalib/NOSUCH.con"));
}

TEST_F(ConductorPicker, WithoutDataFilesOrFormNothingIsChosen) {
    lbe.sCondType = "COPPER";
    EXPECT_EQ(lbe.SelectConductor(0), 0);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_THAT(MessageTexts()[0], ::testing::StartsWith("Missing data library files."));
    WriteData("COPPER.con", kHeader + Record("4/0", 211.6));
    std::filesystem::remove(m_root + "/APPS/LBE/lbe_001.DFE");
    EXPECT_EQ(lbe.SelectConductor(0), 0);
    EXPECT_EQ(lbe.sCondType, "COPPER");
}

}  // namespace
