#pragma once

#include <string>

#include "view3d/view3dhost.h"

class KYRDoc;

/// The document as its 3-D views see it. Messages the view sends go to the document's other
/// views: the sender is the view's window, which the frame names after making it.
class DocView3dHost final : public View3dHost {
public:
    explicit DocView3dHost(KYRDoc& document) : m_document(document) {}

    void SetSender(const void* window) { m_sender = window; }

    M139Data* GroundModel() override;
    std::string CaseName() const override;
    void BroadcastToViews(int target, int code) override;
    void SetModified() override;

private:
    KYRDoc& m_document;
    const void* m_sender = nullptr;
};
