#pragma once

#include <array>
#include <string>
#include <vector>

#include <QIcon>
#include <QPixmap>

class CaseHeader;
class QComboBox;
struct DriveRoot;
class QTreeWidget;

/// The row icons of the case browsers: 0 yellow folder, 1 red, 2 green, 3 grey instrument.
QIcon CaseRowIcon(int picture);
/// The same picture drawn at `size` pixels square (the dialogs' instrument picture).
QPixmap CasePicture(int picture, int size);

/// Which icon each row kind (0..3) shows in one browser; -1 for none.
using CaseIconMap = std::array<int, 4>;

/// Fills a report-style list with the rows: 11 columns headed by GetCaseColumnName (the heading of
/// `markedColumn` gets " *", -1 marks none), each row's icon from its kind, widths to fit the
/// headings and texts. Each item keeps its row index as data (Qt::UserRole).
void FillCaseList(QTreeWidget& list, const std::vector<CaseHeader>& rows, const CaseIconMap& icons,
                  int markedColumn = -1);
/// The row index of the list's current selected item, or -1.
int SelectedCaseRow(const QTreeWidget& list);

/// Fills a drive list with the drives' labels and selects `selected`.
void FillDriveList(QComboBox& list, const std::vector<DriveRoot>& drives, int selected);
/// Asks "Delete KYR Case <base> ?" and on Yes deletes the case's own files, naming each one that
/// could not be deleted; true when the question was answered Yes.
bool AskAndDeleteCase(const std::string& casePath);
