#pragma once

#include <string>
#include <string_view>
#include <vector>

/// What kind of object an element type is.
enum ElementCategory {
    kCategoryElectrode = 0,  ///< "ELE": buried grounding electrode
    kCategoryAerial = 1,     ///< "AER": aerial conductor
    kCategoryReference = 2,  ///< "REF": reference and annotation
    kCategoryReport = 3,     ///< "REP": report and plot object
    kCategoryCivil = 4,      ///< "CIV": civil structure
};

/// One row of the element directive table.
struct ElementDirective {
    int iActive = 0;  ///< 1 when the editor offers the type for insertion
    int iType = 0;    ///< type number 0 to 43
    int iCategory = kCategoryElectrode;
    std::string sClassLabel;   ///< e.g. "GRD_GE02"; a label, not the implementing class
    std::string sCode;         ///< e.g. "HOR_CON"; the name of the type in files
    std::string sDescription;  ///< e.g. "Horizontal Ground Conductor"; the default element name
};

/// The rows of the directive table in resource order, which is type order: a row's position is
/// its type number. Filled once at start-up, read-only afterwards.
extern std::vector<ElementDirective> g_ElementDirectives;

/// The resource number of the built-in element directive table.
inline constexpr int kElementDirectiveResource = 521;

/// Empties the table and fills it from the numbered KEY resource; a missing resource leaves it
/// empty, a bad row stops loading after its message (the rows before it stay).
void LoadElementDirectives(int resourceNumber);
/// Parses one line of the table: 1 to go on, 0 at "END" or after a bad row's message.
int ParseElementDirectiveLine(std::string_view line);

/// The first row of that type number, or null.
const ElementDirective* FindElementDirective(int type);
/// Position of the first row whose code equals the text exactly (case-sensitive), or -1.
int FindElementDirectiveByCode(std::string_view code);
/// The first active row at or after `position`, which moves just past it; null (position = row
/// count) when none is left.
const ElementDirective* NextActiveElementDirective(int& position);
int CountActiveElementDirectives();
int ElementDirectiveCount();
