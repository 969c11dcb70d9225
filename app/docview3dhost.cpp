#include "app/docview3dhost.h"

#include "app/kyrdoc.h"
#include "common/codepage.h"
#include "common/folders.h"
#include "platform/api/filedialogs.h"
#include "platform/api/services.h"

M139Data* DocView3dHost::GroundModel() {
    return m_document.pM139Data;
}

std::string DocView3dHost::CaseName() const {
    return common::FileNameToText(m_document.GetCaseName());
}

void DocView3dHost::BroadcastToViews(int target, int code) {
    m_document.BroadcastToViews(m_sender, target, code);
}

void DocView3dHost::SetModified() {
    m_document.SetModifiedFlag(true);
}

std::string DocView3dHost::CaseBasePath() const {
    // The base path is the case's folder and name without an extension already: cutting at its
    // last point again would cut in a folder name ("~/.local/share/...") and name the file ".BMP".
    return m_document.GetCaseBasePath();
}

int DocView3dHost::AskBitmapSize() {
    return m_askBitmapSize ? m_askBitmapSize() : 0;
}

std::string DocView3dHost::AskBitmapFilePath() {
    platform::FileDialogRequest request;
    request.save = true;
    request.title = "Print to a Bitmap File";
    request.start = GetUserDataDir() + m_document.GetCaseName() + ".BMP";
    request.filter = "Bitmap Files (*.bmp)|*.bmp||";
    request.defaultExtension = "bmp";
    request.confirmOverwrite = true;
    return platform::GetFileDialogs().ChooseFile(request).value_or(std::string{});
}
