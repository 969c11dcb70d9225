#pragma once

#include <optional>
#include <string>
#include <vector>

class CaseView;
class KYRDoc;

/// What a study-case document needs of the window layer: its views and windows, the other open
/// documents, the recent-file list, the toolbars and the file dialog of Save As. The window layer
/// implements it; tests give a small fake.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    /// Before a document is created or opened: closes the open documents as the user wants
    /// (see ConfirmKeepOtherCases).
    virtual void ConfirmKeepOtherCases() = 0;
    /// The case views of the document, in view order (its other views left out).
    virtual std::vector<CaseView*> CaseViews(const KYRDoc& document) = 0;
    /// Opens one more case view on the document in a new child window.
    virtual void OpenCaseView(KYRDoc& document) = 0;
    /// Tiles the child windows horizontally.
    virtual void TileChildWindows() = 0;
    /// After the case views of a case that holds no measurement were opened: they would show
    /// empty plots, so all but the first wait minimised until the case has measured data (then they
    /// are shown and tiled); the windows are tiled.
    virtual void HoldEmptyCaseViews(KYRDoc& /*document*/) { TileChildWindows(); }
    /// Sends the document message (code, value) to every view of the document except `sender`
    /// (nullptr: all); code 5 repaints at once. Returns when the views have handled it.
    virtual void SendToViews(KYRDoc& document, const void* sender, int code, int value) = 0;
    /// Repaints the view at once and updates its window title.
    virtual void RefreshView(CaseView& view) = 0;
    /// Puts the view's plot on the clipboard, as its Copy command does.
    virtual void CopyViewPlot(CaseView& view) = 0;
    /// Closes the document's windows and destroys the document, asking nothing.
    virtual void CloseDocument(KYRDoc& document) = 0;
    /// The number of open documents.
    virtual int DocumentCount() = 0;
    virtual void AddToRecentFiles(const std::string& path) = 0;
    /// Loads toolbar resource `main` into the first toolbar and `second` into the second (0 hides
    /// it).
    virtual void SetToolbars(int main, int second) = 0;
    /// Asks for a case file to save to: a file dialog on `folder` with `initialName`, listing
    /// "KYR Files" (*.dt?). The chosen path, or nullopt when cancelled.
    virtual std::optional<std::string> ChooseSaveFile(const std::string& folder,
                                                      const std::string& initialName) = 0;
};
