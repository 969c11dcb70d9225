#pragma once

#include <functional>
#include <string>

#include "view3d/view3dhost.h"

class KYRDoc;

/// The document as its 3-D views see it. Messages the view sends go to the document's other
/// views: the sender is the view's window, which the frame names after making it.
class DocView3dHost final : public View3dHost {
public:
    explicit DocView3dHost(KYRDoc& document) : m_document(document) {}

    void SetSender(const void* window) { m_sender = window; }
    /// The bitmap size dialog, which lives with the windows (app/ui); without it copies are made
    /// at the window's size.
    void SetBitmapSizeDialog(std::function<int()> ask) { m_askBitmapSize = std::move(ask); }

    M139Data* GroundModel() override;
    std::string CaseName() const override;
    void BroadcastToViews(int target, int code) override;
    void SetModified() override;
    std::string CaseBasePath() const override;
    int AskBitmapSize() override;
    std::string AskBitmapFilePath() override;

private:
    KYRDoc& m_document;
    const void* m_sender = nullptr;
    std::function<int()> m_askBitmapSize;
};
