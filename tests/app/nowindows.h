#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/documenthost.h"
#include "app/kyrdoc.h"
#include "forms/cxdialog.h"
#include "forms/formrunner.h"
#include "instrument/acquisitionflags.h"

/// The window layer as a document sees it, without windows: it may own the document (and destroys
/// it when the document closes) and counts the repaints the document asks for.
class NoWindows final : public DocumentHost {
public:
    void ConfirmKeepOtherCases() override {}
    std::vector<CaseView*> CaseViews(const KYRDoc&) override { return {}; }
    void OpenCaseView(KYRDoc&) override {}
    void TileChildWindows() override {}
    void SendToViews(KYRDoc&, const void*, int code, int) override {
        if (code != kDocRedrawViews)
            return;
        ++redraws;
        idleRedraws += g_bBusy.load() == 0 ? 1 : 0;
    }
    void RefreshView(CaseView&) override {}
    void CopyViewPlot(CaseView&) override {}
    void CloseDocument(KYRDoc& document) override {
        if (owned.get() == &document)
            owned.reset();
    }
    int DocumentCount() override { return 1; }
    void AddToRecentFiles(const std::string&) override {}
    void SetToolbars(int, int) override {}
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }

    std::unique_ptr<KYRDoc> owned;
    std::atomic<int> redraws{0};
    /// Repaints asked for once no worker runs: only these show a run's finished results.
    std::atomic<int> idleRedraws{0};
};

/// Answers every form with OK, as a user who accepts the reports of a measurement or playback.
class AcceptingForms final : public forms::FormRunner {
public:
    int RunModal(CxDialog&) override { return 1; }
    void ShowModeless(std::unique_ptr<CxDialog>) override {}
};
