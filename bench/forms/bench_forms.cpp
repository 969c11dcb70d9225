// Loading the largest form of the installation and reading back every value an owner reads.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxlistbox.h"
#include "forms/cxtextbox.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"

namespace {

// The form file with the most bytes among the staged ones.
std::string LargestForm() {
    const char* home = std::getenv("KYR_HOME");
    std::filesystem::path root = home != nullptr ? home : WINKYR_STAGE_DIR;
    std::string best;
    std::uintmax_t bestSize = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() == ".DFE" && entry.file_size() > bestSize) {
            bestSize = entry.file_size();
            best = entry.path().string();
        }
    }
    return best;
}

void LoadLargestFormAndReadValues(benchmark::State& state) {
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> ui;
    const std::string path = LargestForm();
    if (path.empty()) {
        state.SkipWithError("no staged form files");
        return;
    }
    state.SetLabel(std::filesystem::path(path).filename().string());
    for (auto _ : state) {
        CxDialog form;
        form.m_formFilePath = path;
        if (!form.LoadForm()) {
            state.SkipWithError("the form does not load");
            return;
        }
        int checked = 0;
        std::size_t text = 0;
        for (int p = 0; p < form.ItemCount(forms::ItemKind::Button); ++p)
            checked += form.Button(p)->m_checked;
        for (int p = 0; p < form.ItemCount(forms::ItemKind::EditBox); ++p)
            text += form.EditBox(p)->GetText().size();
        for (int p = 0; p < form.ItemCount(forms::ItemKind::TextBox); ++p)
            text += form.TextBox(p)->m_text.size();
        for (int p = 0; p < form.ItemCount(forms::ItemKind::List); ++p)
            checked += form.ListBox(p)->GetCurSel();
        checked += form.GetRadioSelection({3, 4, 5, 6, -1});
        benchmark::DoNotOptimize(checked);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(LoadLargestFormAndReadValues)->Unit(benchmark::kMicrosecond);

}  // namespace
