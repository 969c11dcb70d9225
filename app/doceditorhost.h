#pragma once

#include <functional>
#include <string>

#include "editor/editorhost.h"

class KYRDoc;

/// The document as its editor views see it.
class DocEditorHost final : public EditorHost {
public:
    explicit DocEditorHost(KYRDoc& document) : m_document(document) {}

    M139Data* GroundModel() override;
    M139Slvr* Solver() override;
    std::string CaseName() const override;
    void BroadcastToViews(const void* sender, int target, int code) override;
    void SetModified() override;
    void EditSystemName() override;
    void Open3DView() override;
    /// The case ground file (".001") written when the case was saved.
    int ReadSavedGroundModel(M139Data& scratch) override;
    platform::PageSetup PrintPageSetup() const override;
    /// The analysis's fault current (the case's SCC_HIGHSIDE) and its form (REM_GFLT).
    double FaultCurrent() const override;
    bool EditFaultCurrent() override;
    CSoil* Soil() override;

    /// What the window layer lends the editor: the drawing-titles dialog and a 3-D view of the
    /// document; either may stay empty.
    std::function<void()> editSystemName;
    std::function<void()> open3DView;

private:
    KYRDoc& m_document;
};
