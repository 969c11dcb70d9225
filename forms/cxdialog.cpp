/*
 * Reads a form file into 16-bit words, builds the form's items from its records and gives owners
 * access to them. LoadForm runs the steps in order: ReadDfeFile fills m_words, ParseDfe turns them
 * into items, and FillCreditLines picks texts by program name. m_items owns the items in file
 * order, while the typed lists hold plain pointers to the same objects, so both must be cleared
 * together. Most typed lists are then sorted by id, and a position given to Button, EditBox and
 * the like is a rank in that order. AttachWindow links the items to a window, and CollectValues
 * brings the controls' values back before that window goes.
 */
#include "forms/cxdialog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "common/folders.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "common/pathresolver.h"
#include "common/version.h"
#include "forms/cxbitmap.h"
#include "forms/cxbutton.h"
#include "forms/cxdrawbox.h"
#include "forms/cxeditbox.h"
#include "forms/cxedittable.h"
#include "forms/cxellipse.h"
#include "forms/cxlistbox.h"
#include "forms/cxoglbox.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/cxpolygon.h"
#include "forms/cxrectangle.h"
#include "forms/cxstatbox.h"
#include "forms/cxtextbox.h"
#include "forms/formwindow.h"

namespace {

constexpr const char* kCouldNotOpen = "Could not open DFE data file %s";
// ReadHeader uses word indexes up to 9, so a file needs at least this many words.
constexpr int kHeaderWords = 10;
// Far above any real form; a larger file is not a form and is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// The credit lines of the two editions: the companion edition is told apart by its program name.
constexpr const char* kCompanionProgramName = "WinKYR Viewer";
constexpr const char* kCompanyCredit = "WinKYR - ground impedance and soil resistivity measurement";
constexpr const char* kDatedCredit = "WinKYR " WINKYR_VERSION ", 2026";
constexpr const char* kCompanionCompanyCredit = "WinKYR Viewer - study case review";
constexpr const char* kCompanionDatedCredit = "WinKYR Viewer " WINKYR_VERSION ", 2026";

// Replaces the "%s" by plain string joining, so a '%' in the path is not taken as a format mark.
// The message constant must keep its "%s", since the result of find is used unchecked.
std::string CouldNotOpenText(const std::string& path) {
    const std::string_view format = kCouldNotOpen;
    const auto at = format.find("%s");
    std::string text(format.substr(0, at));
    text.append(path);
    text.append(format.substr(at + 2));
    return text;
}

std::string ToSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A new item of a kind that has a typed list, entered in that list.
template <class T>
std::unique_ptr<CxObject> MakeListed(std::vector<T*>& list) {
    // The list keeps a plain pointer and the caller gets the ownership. Moving the unique_ptr into
    // m_items later does not move the object, so the listed pointer stays valid.
    auto item = std::make_unique<T>();
    list.push_back(item.get());
    return item;
}

// Sorts by id and keeps file order among equal ids, so positions are repeatable: ids 7, 3, 7
// become 3, the first 7, the second 7.
template <class T>
void SortById(std::vector<T*>& list) {
    std::stable_sort(list.begin(), list.end(), [](const T* a, const T* b) { return a->m_id < b->m_id; });
}

template <class T>
T* At(const std::vector<T*>& list, int position) {
    // Negative positions are tested before the cast to size_t, which would turn them into huge
    // indexes.
    return position >= 0 && position < static_cast<int>(list.size())
               ? list[static_cast<std::size_t>(position)]
               : nullptr;
}

// Positions of a list ended by -1 (or by the end of the span).
template <class F>
void ForEachListed(std::span<const int> positions, F&& f) {
    // The index counts list entries, whether or not the position names an item: {4, 9, -1, 2}
    // calls f(0, 4) and f(1, 9), then stops.
    int index = 0;
    for (int position : positions) {
        if (position == -1)
            break;
        f(index++, position);
    }
}

// The file that exists for a path written in any letter case, with either separator: the path
// itself, else the same names found without regard to case (below the installation root when the
// path lies there, else in the path's own folder).
std::string ExistingFile(const std::string& wanted) {
    const std::string path = ToSlashes(wanted);
    // The error_code overload reports a failed lookup as false instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
        return path;
    const std::string root = common::InstallRoot();
    // The prefix test is case-sensitive; a path that writes the root in other letter case goes on
    // to the folder lookup below.
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0) {
        if (auto found = common::ResolvePath(root, path.substr(root.size())))
            return *found;
    }
    const auto cut = path.find_last_of('/');
    if (cut != std::string::npos) {
        if (auto found = common::ResolvePath(path.substr(0, cut), path.substr(cut + 1)))
            return *found;
    }
    // With no match the path comes back with its slashes changed, and the caller's attempt to open
    // it reports the failure.
    return path;
}

}  // namespace

CxDialog::CxDialog() = default;

CxDialog::~CxDialog() = default;

// The owner must set m_formFilePath and m_programName beforehand: the first is opened here, and
// the second decides the credit lines.
bool CxDialog::LoadForm() {
    if (!ReadDfeFile())
        return false;
    if (!ParseDfe())
        return false;
    FillCreditLines();
    return true;
}

// A failure returns before m_words is changed, so an earlier form's words and items stay as they
// were. Messages name the path as the owner wrote it, not the one that was resolved.
bool CxDialog::ReadDfeFile() {
    const std::string path = ExistingFile(m_formFilePath);
    // Opening at the end lets tellg give the file size; seekg(0) goes back before the read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (!file || size < 0) {
        KyrMessageBox(CouldNotOpenText(m_formFilePath));
        return false;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<std::uintmax_t>(size) > kMaxFileBytes) {
        ReportDamaged("The file is too large to be a form.");
        return false;
    }
    std::vector<char> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    // An empty file passes here with no words, and ParseDfe then reports the missing header.
    if (size > 0 && !file.read(bytes.data(), size)) {
        KyrMessageBox(CouldNotOpenText(m_formFilePath));
        return false;
    }
    // Little-endian words; a trailing odd byte is ignored.
    m_words.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        // The casts to unsigned char keep a byte of 0x80 or more from being sign-extended over the
        // other half. Bytes 34 12 (hex) give 0x1234, and FF FF gives -1.
        const auto low = static_cast<unsigned char>(bytes[2 * i]);
        const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
        m_words[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    }
    // A name set by the owner is kept, so loading another file into the same form does not rename
    // it.
    if (m_formName.empty())
        m_formName = RemoveExtension(GetFileNamePart(m_formFilePath));
    return true;
}

void CxDialog::ReportDamaged(const std::string& reason) const {
    KyrMessageBox(CouldNotOpenText(m_formFilePath) + "\r\n\r\n" + reason);
}

// An owner's caption is returned as it stands, without the program name. Otherwise the parts are
// joined, so program "ZIV" and heading "Soil" give "ZIV - Soil".
std::string CxDialog::WindowTitle() const {
    if (!m_caption.empty())
        return m_caption;
    // Position 0 is the status box with the lowest id, not the first one in the file.
    const CxStatBox* heading = StatusBox(0);
    const bool headed =
        heading != nullptr && heading->IsLoaded() && heading->m_alignment == 1 && !heading->m_text.empty();
    std::string name = headed ? heading->m_text : m_formName;
    // A heading's '^' only switches to superscript.
    std::erase(name, '^');
    return m_programName + " - " + name;
}

// Works from the kept words, so it can be called again after parsing. With too few words it
// returns the defaults of DfeHeader.
DfeHeader CxDialog::ReadHeader() const {
    DfeHeader header;
    if (m_words.size() < kHeaderWords)
        return header;
    header.firstRecord = m_words[0];
    header.scalingMode = m_words[3];
    header.footerMode = m_words[4];
    // The word is in thousandths: 850 gives 0.85, 50 is raised to 0.2 and 1500 is cut to 1.0.
    header.sizeFraction = std::clamp(m_words[5] / 1000.0, 0.2, 1.0);
    header.maxWidth = std::clamp(static_cast<int>(m_words[9]), 64, 4096);
    return header;
}

// The typed lists point into m_items, so leaving one filled would keep pointers to destroyed
// items. Pointers that owners got from Button and the like end here too.
void CxDialog::ClearItems() {
    m_buttons.clear();
    m_editBoxes.clear();
    m_textBoxes.clear();
    m_statusBoxes.clear();
    m_lists.clear();
    m_plots.clear();
    m_tables.clear();
    m_editTables.clear();
    m_drawBoxes.clear();
    m_oglBoxes.clear();
    m_pictures.clear();
    m_items.clear();
}

bool CxDialog::ParseDfe() {
    ClearItems();
    if (m_words.size() < kHeaderWords) {
        ReportDamaged("The file is shorter than the form header.");
        return false;
    }
    const DfeHeader header = ReadHeader();
    // The form colour is always the button face here; it is not taken from the header.
    m_formColour = forms::kButtonFaceColour;
    m_scalingMode = header.scalingMode;
    m_footerMode = header.footerMode;
    m_sizeFraction = header.sizeFraction;
    m_maxWidth = header.maxWidth;

    const int count = static_cast<int>(m_words.size());
    int position = header.firstRecord;
    // A negative index would become a huge one in the cast below. An index at or past the end is
    // accepted and gives a form without items.
    if (position < 0) {
        ReportDamaged("The first record index " + std::to_string(position) +
                      " lies before the start of the file.");
        return false;
    }
    // Each record starts with its length in words, counted from the length word itself, followed
    // by its kind. A record at word 10 with length 25 puts the next one at 35.
    while (position < count) {
        const int length = m_words[static_cast<std::size_t>(position)];
        // A length below 3 ends the list normally. Without this stop, a zero would repeat the same
        // record for ever and a negative length would step backwards.
        if (length < 3)
            break;
        const int start = position;
        // Advanced before the switch, so that the continue for an unknown kind goes on to the next
        // record.
        position += length;
        // A record may end exactly at the end of the file. Passing this test also guarantees that
        // the kind word read next exists.
        if (position > count) {
            ReportDamaged("The record at word " + std::to_string(start) + " runs past the end of the file.");
            return false;
        }
        const int kind = m_words[static_cast<std::size_t>(start) + 1];
        std::unique_ptr<CxObject> item;
        // clang-format off
        switch (static_cast<forms::ItemKind>(kind)) {
            case forms::ItemKind::Button: item = MakeListed(m_buttons); break;
            case forms::ItemKind::Picture: item = MakeListed(m_pictures); break;
            case forms::ItemKind::TextBox: item = MakeListed(m_textBoxes); break;
            case forms::ItemKind::EditBox: item = MakeListed(m_editBoxes); break;
            case forms::ItemKind::StatusBox: item = MakeListed(m_statusBoxes); break;
            case forms::ItemKind::Plot: item = MakeListed(m_plots); break;
            case forms::ItemKind::Rectangle: item = std::make_unique<CxRectangle>(); break;
            case forms::ItemKind::Ellipse: item = std::make_unique<CxEllipse>(); break;
            case forms::ItemKind::Polygon: item = std::make_unique<CxPolygon>(); break;
            case forms::ItemKind::Table: item = MakeListed(m_tables); break;
            case forms::ItemKind::DrawBox: item = MakeListed(m_drawBoxes); break;
            case forms::ItemKind::EditGrid: item = MakeListed(m_editTables); break;
            case forms::ItemKind::List: item = MakeListed(m_lists); break;
            case forms::ItemKind::OpenGlBox: item = MakeListed(m_oglBoxes); break;
            default: continue;  // kinds 0, 3 and above 15 make no item
        }
        // clang-format on
        // An item whose version does not match stays unloaded but keeps its place in its lists.
        item->Load(m_words, start);
        // The links are set here as well as in AttachWindow, so items parsed while a window is
        // attached know it at once.
        item->m_form = this;
        item->m_owner = m_owner;
        item->m_parentWindow = m_window;
        // File order is kept here because it is also the order of painting; only the typed lists
        // are sorted.
        m_items.push_back(std::move(item));
    }
    // Sorting waits until all records are read, because positions are ranks by id. The pictures
    // are not sorted, so their positions follow the file.
    SortById(m_buttons);
    SortById(m_editBoxes);
    SortById(m_lists);
    SortById(m_textBoxes);
    SortById(m_statusBoxes);
    SortById(m_plots);
    SortById(m_drawBoxes);
    SortById(m_oglBoxes);
    SortById(m_tables);
    SortById(m_editTables);
    return true;
}

void CxDialog::FillCreditLines() {
    // The comparison is exact, including letter case; any other program name gets the main
    // edition's lines.
    const bool companion = m_programName == kCompanionProgramName;
    m_companyCredit = companion ? kCompanionCompanyCredit : kCompanyCredit;
    m_datedCredit = companion ? kCompanionDatedCredit : kDatedCredit;
}

// Call CollectValues before passing nullptr: once the control pointers are cleared, the items can
// only answer from what they stored.
void CxDialog::AttachWindow(forms::FormWindow* window) {
    m_window = window;
    if (window == nullptr) {
        // The controls went with the window; the items keep the values collected from them.
        for (CxButton* button : m_buttons)
            button->m_control = nullptr;
        for (CxEditBox* edit : m_editBoxes)
            edit->m_control = nullptr;
        for (CxListBox* list : m_lists)
            list->m_control = nullptr;
    }
    // Runs for nullptr too, which clears the parent window, and hands on an m_owner that was set
    // after parsing.
    for (auto& item : m_items) {
        item->m_form = this;
        item->m_parentWindow = window;
        item->m_owner = m_owner;
    }
}

// Returns the index in the list, not the button position: for {5, 6, 7, -1} with button 6 checked,
// the result is 1. It reads m_checked rather than the control, so a control's state counts once it
// has been stored there, as CollectValues does.
int CxDialog::GetRadioSelection(std::span<const int> positions) const {
    int found = -1;
    ForEachListed(positions, [&](int index, int position) {
        const CxButton* button = Button(position);
        // The test on found keeps the first match when several buttons are checked.
        if (found < 0 && button != nullptr && button->m_checked)
            found = index;
    });
    return found;
}

// The span only views the caller's list, which lives until the call ends, so it must not be
// stored.
int CxDialog::GetRadioSelection(std::initializer_list<int> positions) const {
    return GetRadioSelection(std::span<const int>(positions.begin(), positions.size()));
}

// Every listed button is written, which is what unchecks the old choice: k = 1 on {5, 6, 7, -1}
// checks button 6 and clears 5 and 7. With k = -1 no index matches and all are cleared.
void CxDialog::SetRadioSelection(std::span<const int> positions, int k) {
    ForEachListed(positions, [&](int index, int position) {
        if (CxButton* button = Button(position)) {
            button->SetCheck(index == k ? 1 : 0);
            button->Redraw(false);
        }
    });
}

void CxDialog::SetRadioSelection(std::initializer_list<int> positions, int k) {
    SetRadioSelection(std::span<const int>(positions.begin(), positions.size()), k);
}

void CxDialog::SetButtonCallbacks(std::span<const int> positions, const FormCallback& callback) {
    ForEachListed(positions, [&](int, int position) {
        if (CxButton* button = Button(position))
            button->m_onClick = callback;
    });
}

void CxDialog::SetButtonCallbacks(std::initializer_list<int> positions, const FormCallback& callback) {
    SetButtonCallbacks(std::span<const int>(positions.begin(), positions.size()), callback);
}

// Reaches only the buttons that exist now. A later ParseDfe creates new ones with the default of
// 1, so call this after loading.
void CxDialog::SetRedrawAfterClick(int flag) {
    for (CxButton* button : m_buttons)
        button->m_redrawAfterClick = flag;
}

// Changes only the item's flag; a live control follows at the button's next Draw.
void CxDialog::EnableButtons(std::initializer_list<int> positions, int enabled) {
    ForEachListed(std::span<const int>(positions.begin(), positions.size()), [&](int, int position) {
        if (CxButton* button = Button(position))
            button->m_enabled = enabled;
    });
}

int CxDialog::ShowGroup(int group, int visible) {
    for (auto& item : m_items) {
        if (item->m_group == group)
            item->m_visible = visible;
    }
    // This is the number of items in the whole form, not of those in the group.
    return static_cast<int>(m_items.size());
}

void CxDialog::RedrawGroup(int group) {
    for (auto& item : m_items) {
        if (item->m_group == group)
            item->Redraw(true);
    }
}

void CxDialog::SetGroupOption(int group, int value) {
    for (auto& item : m_items) {
        if (item->m_group == group)
            item->SetOption(value);
    }
}

// The results of GetText and GetCurSel are dropped, as the calls are made for what they store in
// the items. Buttons without a control simply keep their m_checked.
void CxDialog::CollectValues() {
    for (CxButton* button : m_buttons)
        button->m_checked = button->GetCheck();
    for (CxEditBox* edit : m_editBoxes)
        edit->GetText();
    for (CxListBox* list : m_lists)
        list->GetCurSel();
    for (CxEditTable* grid : m_editTables)
        grid->CommitEdit();
}

void CxDialog::SetPlotCursor(double x) {
    m_plotCursorX = x;
    m_plotCursorOn = 1;
}

// The position is a rank by id, and the pointer is valid until the form is parsed again or
// destroyed. The other accessors below work alike, except that pictures are counted in file order.
CxButton* CxDialog::Button(int position) const {
    return At(m_buttons, position);
}
CxEditBox* CxDialog::EditBox(int position) const {
    return At(m_editBoxes, position);
}
CxTextBox* CxDialog::TextBox(int position) const {
    return At(m_textBoxes, position);
}
CxStatBox* CxDialog::StatusBox(int position) const {
    return At(m_statusBoxes, position);
}
CxListBox* CxDialog::ListBox(int position) const {
    return At(m_lists, position);
}
CxPlot* CxDialog::Plot(int position) const {
    return At(m_plots, position);
}
CxPinax* CxDialog::Table(int position) const {
    return At(m_tables, position);
}
CxEditTable* CxDialog::EditTable(int position) const {
    return At(m_editTables, position);
}
CxDrawBox* CxDialog::DrawBox(int position) const {
    return At(m_drawBoxes, position);
}
CxOglBox* CxDialog::OglBox(int position) const {
    return At(m_oglBoxes, position);
}
CxBitmap* CxDialog::Picture(int position) const {
    return At(m_pictures, position);
}

// The kinds listed here must match those in ItemAt, so that positions from 0 to the count less one
// reach an item.
int CxDialog::ItemCount(forms::ItemKind kind) const {
    switch (kind) {
        case forms::ItemKind::Button:
            return static_cast<int>(m_buttons.size());
        case forms::ItemKind::Picture:
            return static_cast<int>(m_pictures.size());
        case forms::ItemKind::TextBox:
            return static_cast<int>(m_textBoxes.size());
        case forms::ItemKind::EditBox:
            return static_cast<int>(m_editBoxes.size());
        case forms::ItemKind::StatusBox:
            return static_cast<int>(m_statusBoxes.size());
        case forms::ItemKind::Plot:
            return static_cast<int>(m_plots.size());
        case forms::ItemKind::Table:
            return static_cast<int>(m_tables.size());
        case forms::ItemKind::DrawBox:
            return static_cast<int>(m_drawBoxes.size());
        case forms::ItemKind::EditGrid:
            return static_cast<int>(m_editTables.size());
        case forms::ItemKind::List:
            return static_cast<int>(m_lists.size());
        case forms::ItemKind::OpenGlBox:
            return static_cast<int>(m_oglBoxes.size());
        default:
            break;
    }
    // Shapes have no list, so the items of that kind are counted one by one; a kind that ParseDfe
    // does not create gives 0.
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [&](const auto& item) { return item->Kind() == kind; }));
}

CxObject* CxDialog::ItemAt(forms::ItemKind kind, int position) const {
    switch (kind) {
        case forms::ItemKind::Button:
            return Button(position);
        case forms::ItemKind::Picture:
            return Picture(position);
        case forms::ItemKind::TextBox:
            return TextBox(position);
        case forms::ItemKind::EditBox:
            return EditBox(position);
        case forms::ItemKind::StatusBox:
            return StatusBox(position);
        case forms::ItemKind::Plot:
            return Plot(position);
        case forms::ItemKind::Table:
            return Table(position);
        case forms::ItemKind::DrawBox:
            return DrawBox(position);
        case forms::ItemKind::EditGrid:
            return EditTable(position);
        case forms::ItemKind::List:
            return ListBox(position);
        case forms::ItemKind::OpenGlBox:
            return OglBox(position);
        default:
            break;
    }
    // Shapes have no list: their position counts among the shapes of that kind in file order.
    int index = 0;
    for (const auto& item : m_items) {
        // The index advances only when the kind matches, because && skips the second test
        // otherwise. With a rectangle, an ellipse and a rectangle in the file, rectangle position
        // 1 is the third item. A negative position never matches and ends in nullptr.
        if (item->Kind() == kind && index++ == position)
            return item.get();
    }
    return nullptr;
}
