#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "forms/cxobject.h"
#include "forms/formtransform.h"
#include "forms/typednumber.h"
#include "platform/api/geometrytypes.h"

class CxBitmap;
class CxButton;
class CxDrawBox;
class CxEditBox;
class CxEditTable;
class CxListBox;
class CxOglBox;
class CxPinax;
class CxPlot;
class CxStatBox;
class CxTextBox;
namespace platform {
class Dc;
}

namespace forms {
enum class FormKey;
/// The system button-face colour that replaces the form colour and light-grey item backgrounds.
inline constexpr std::uint32_t kButtonFaceColour = 0xF0F0F0;
}  // namespace forms

/// Header of a form file as the window layout reads it.
struct DfeHeader {
    int firstRecord = 0;
    /// Word 3: 1 scales x and y independently, others keep the design's proportions.
    int scalingMode = 0;
    /// Word 4: 0 none, 1 program and form name, 2 and 3 name and credit lines.
    int footerMode = 1;
    /// Word 5 / 1000, clamped to [0.2, 1.0].
    double sizeFraction = 0.2;
    /// Word 9, clamped to [64, 4096].
    int maxWidth = 64;
};

/// One form: the items read from a .DFE file, the values owners fill and read, and the state the
/// form window works with. Usable without a window: owners and tests fill and read values headless.
class CxDialog {
public:
    using DialogCallback = std::function<void(CxDialog*, void*, int ok)>;

    CxDialog();
    CxDialog(const CxDialog&) = delete;
    CxDialog& operator=(const CxDialog&) = delete;
    virtual ~CxDialog();

    /// Reads and parses the form file, then chooses the credit lines. False when the file cannot
    /// be opened or is damaged; the reason has been shown to the user.
    bool LoadForm();
    /// Reads the whole file at the form file path into the word array (bytes / 2 words); names the
    /// form after the file when it has no name yet.
    bool ReadDfeFile();
    /// Builds the item lists from the word array. False when a record runs past the end of the file
    /// (the items read so far stay) or the header is missing.
    bool ParseDfe();
    /// Chooses the company and dated credit lines by the program name.
    void FillCreditLines();
    /// The header words of the kept file, clamped as the reader clamps them.
    DfeHeader ReadHeader() const;
    /// The title of the form's window: the caption when the owner set one, else the program name
    /// followed by the form's heading (status box 0 when it is a centred text, as in every form of
    /// the installation) or, without a heading, the form name.
    std::string WindowTitle() const;
    /// Gives the form its window and every item the form, the window and the form's owner. With
    /// nullptr (the window is gone) the items also forget their controls.
    void AttachWindow(forms::FormWindow* window);

    // Window protocol (the widget layer calls these; they need no window themselves).
    /// Runs the form modally through the installed form runner: 1 OK, 2 Cancel. An OK whose
    /// values are refused (AcceptValues) does not end the run.
    int DoModal();
    /// Marks the form modeless and opens its window; the form deletes itself when closed.
    void ShowModeless();
    /// Runs the OK handling unless the busy check refuses, without refusing the typed values (the
    /// owner closes the form; a modal run checks them as it ends).
    void CloseWithOK();
    /// True to refuse closing: while busy, speaks "Processing..."; otherwise stops the timer.
    bool CheckBusy();
    /// OK: refused while busy or while the values are refused (AcceptValues); otherwise the dialog
    /// callback, then the values are collected and the window ends.
    void OnOK();
    void OnCancel();
    /// The close box: collects values and cancels unless busy.
    void OnClose();
    /// A click of the control id 1024 + position.
    void OnButtonCommand(int controlId);
    /// The text of the edit box with that control id changed.
    void OnEditChange(int controlId);
    /// The selection of the list with that control id changed.
    void OnListChange(int controlId);
    void OnTimer();
    /// Bounding box of the visible items plus the footer band; lays the form out again and computes
    /// the transform. False when no extent was found.
    bool FitToVisibleItems();
    /// The window rectangle (with 50 pixels for title and menu) for a screen of the given size.
    platform::IntRect Layout(int screenWidth, int screenHeight, bool firstPlacement,
                             platform::IntPoint currentTopLeft = {});
    /// The window transform for the client rectangle.
    void ComputeWindowTransform();
    /// The transform for a printed page's rectangle, with one common scale.
    void ComputeOutputTransform(const platform::IntRect& printRect, double pixelFactor);
    /// Paints every item and the footer with the form transform; on `paper` (a printed page) the
    /// push buttons are left out.
    void PaintItems(platform::Dc& dc, bool paper = false);
    /// Paints the form as a copy shows it: background filled, one common scale, controls drawn as
    /// pictures, and a light grey frame of width 4 along the client rectangle.
    void PaintCopy(platform::Dc& dc);
    /// Copies the form to the clipboard as a bitmap (needs a window to make the bitmap).
    void OnCopyForm();
    /// Prints the form on one page, then offers complete listings of tables that do not fit.
    void OnPrintForm();
    /// Draws the printed pages: page 0 the form on the page less a tenth of its width as margin,
    /// then the listing pages of the tables the user asked for. False after the last page.
    bool PrintPage(platform::Dc& dc, int pageIndex);
    /// Calls the help callback with the help page and key.
    void OnHelp();
    /// Draws every plot's cursor at the shared cursor x, with the form's text boxes.
    void DrawPlotCursors(platform::Dc& dc);

    // Mouse and keys of the client area (flags: bit 0 left, 1 right, 4 middle).
    void OnLButtonDown(platform::Dc& dc, int flags, platform::IntPoint point);
    void OnLButtonUp(platform::Dc& dc, int flags, platform::IntPoint point);
    void OnMouseMove(platform::Dc& dc, int flags, platform::IntPoint point);
    void OnLButtonDblClk(platform::Dc& dc, int flags, platform::IntPoint point);
    void OnRButtonDown(platform::Dc& dc, int flags, platform::IntPoint point);
    void OnRButtonUp(platform::Dc& dc, int flags, platform::IntPoint point);
    void OnRButtonDblClk(platform::Dc& dc, int flags, platform::IntPoint point);
    void OnMouseWheel(platform::Dc& dc, int flags, int delta, platform::IntPoint point);
    /// A key before the controls see it; `gridWithFocus` is the grid whose cell editor has the
    /// focus, or nullptr. True when the key was used up.
    bool PreTranslateKey(platform::Dc& dc, forms::FormKey key, CxEditTable* gridWithFocus);

    // Buttons.
    /// Index within the list (positions ended by -1) of the first checked button; -1 when none.
    int GetRadioSelection(std::span<const int> positions) const;
    int GetRadioSelection(std::initializer_list<int> positions) const;
    /// Checks the k-th listed button and clears the others; k outside the list clears all.
    void SetRadioSelection(std::span<const int> positions, int k);
    void SetRadioSelection(std::initializer_list<int> positions, int k);
    void SetButtonCallbacks(std::span<const int> positions, const FormCallback& callback);
    void SetButtonCallbacks(std::initializer_list<int> positions, const FormCallback& callback);
    void SetRedrawAfterClick(int flag);
    /// Enables or disables the listed buttons.
    void EnableButtons(std::initializer_list<int> positions, int enabled);

    // Groups and the whole form.
    /// Sets the visible flag of every item of the group; no repaint. Returns the item count.
    int ShowGroup(int group, int visible);
    /// Invalidates each item of the group and draws it at once.
    void RedrawGroup(int group);
    /// SetOption(value) on each item of the group.
    void SetGroupOption(int group, int value);
    /// Copies the controls into the items: check states, edit texts, list selections.
    void CollectValues();
    /// Stores x as the plots' shared cursor and switches cursor drawing on.
    void SetPlotCursor(double x);

    // Numbers typed into edit boxes (forms/typednumber.h).
    /// Makes the edit box at `position` a number field: OK refuses the values, naming `label`,
    /// while the box holds no number or one outside `range`, and the form stays open with what was
    /// typed. Registering a box again replaces its rule.
    void ExpectNumber(int position, std::string label, forms::NumberRange range = {});
    void ExpectNumber(int position, forms::NumberField field);
    /// The first refusal of the values the items hold: the number fields in the order they were
    /// registered, then the owner's check (m_onCheckValues); empty when the values stand.
    std::string ValuesRefusal();
    /// Collects the controls' values and checks them; false after showing the refusal.
    bool AcceptValues();
    /// What the owner refuses in the values at OK once every number field took its text (a range
    /// that spans fields, the limits of a soil model), as the user reads it; empty when they stand.
    std::function<std::string(CxDialog&)> m_onCheckValues;

    // Typed lists: items reached by their position in the list of their kind (nullptr outside it).
    CxButton* Button(int position) const;
    CxEditBox* EditBox(int position) const;
    CxTextBox* TextBox(int position) const;
    CxStatBox* StatusBox(int position) const;
    CxListBox* ListBox(int position) const;
    CxPlot* Plot(int position) const;
    CxPinax* Table(int position) const;
    CxEditTable* EditTable(int position) const;
    CxDrawBox* DrawBox(int position) const;
    CxOglBox* OglBox(int position) const;
    CxBitmap* Picture(int position) const;
    /// All items in file order (also the order of painting); the form owns them.
    const std::vector<std::unique_ptr<CxObject>>& Items() const { return m_items; }
    /// The number of items of a kind's list (all items for the shapes, which have no list).
    int ItemCount(forms::ItemKind kind) const;
    /// The item at a position of its kind's list, or nullptr.
    CxObject* ItemAt(forms::ItemKind kind, int position) const;
    std::span<const std::int16_t> Words() const { return m_words; }

    // Owner-set fields.
    void* m_owner = nullptr;
    std::string m_caption;
    std::string m_formFilePath;
    std::string m_formName;
    std::string m_programName = "ZIV";
    std::string m_companyCredit;
    std::string m_datedCredit;
    int m_busy = 0;
    int m_keepOpen = 0;
    int m_modeless = 0;
    int m_timerInterval = 0;
    int m_timerId = -1;
    FormCallback m_onTimer;
    DialogCallback m_onDialog;
    std::function<void(CxDialog*, void*, std::uintptr_t, std::intptr_t)> m_onOwnerMessage;
    int m_helpPage = 0;
    std::string m_helpKey;
    platform::IntPoint m_requestedPosition;
    int m_startHidden = 0;

    // Header and window state.
    std::uint32_t m_formColour = 0xC0C0C0;
    int m_scalingMode = 0;
    double m_sizeFraction = 0.0;
    int m_maxWidth = 0;
    int m_footerMode = 1;
    int m_footerLine = 0;
    forms::FormTransform m_transform;
    platform::IntRect m_clientRect;
    platform::IntRect m_printRect;
    platform::IntRect m_designExtent;
    platform::IntRect m_footerRect;
    int m_transformReady = 0;
    double m_plotCursorX = 0.0;
    int m_plotCursorOn = 0;
    int m_clickedButton = 0;
    int m_initialising = 0;
    int m_erase = 1;
    /// The window while it exists; set and cleared by the window layer, which also gives every
    /// item the same pointer as its parent window.
    forms::FormWindow* m_window = nullptr;
    /// Whether the window has the mouse captured (a button is held).
    int m_mouseCaptured = 0;
    /// The help callback (help page, help key); the manual launcher by default.
    std::function<void(int, const std::string&)> m_onHelp;

private:
    void ClearItems();
    /// The OK handling after the values were taken: busy check, dialog callback, end.
    void EndWithOK();
    /// One listing page of the print: the table and the first row of the page.
    struct ListingPage {
        CxPinax* table = nullptr;
        int firstRow = 0;
        int number = 0;
    };
    std::vector<ListingPage> m_listingPages;
    int m_printStarted = 0;
    void PlanListings(int pageWidth, int pageHeight);
    void DrawListingPage(platform::Dc& dc, const ListingPage& page);
    void ReportDamaged(const std::string& reason) const;

    struct NumberBox {
        int position;
        forms::NumberField field;
    };
    std::vector<NumberBox> m_numberBoxes;

    std::vector<std::int16_t> m_words;
    std::vector<std::unique_ptr<CxObject>> m_items;
    std::vector<CxButton*> m_buttons;
    std::vector<CxEditBox*> m_editBoxes;
    std::vector<CxTextBox*> m_textBoxes;
    std::vector<CxStatBox*> m_statusBoxes;
    std::vector<CxListBox*> m_lists;
    std::vector<CxPlot*> m_plots;
    std::vector<CxPinax*> m_tables;
    std::vector<CxEditTable*> m_editTables;
    std::vector<CxDrawBox*> m_drawBoxes;
    std::vector<CxOglBox*> m_oglBoxes;
    std::vector<CxBitmap*> m_pictures;
};
