#pragma once

#include <string>
#include <utility>

#include "view3d/view3dhost.h"

/// A host for a 3-D view that draws a model with no case document around it (the drawing tool,
/// the benchmarks): it serves the model and lets every document message go.
class ModelOnlyView3dHost final : public View3dHost {
public:
    explicit ModelOnlyView3dHost(M139Data& model, std::string caseName = {})
        : m_model(model), m_caseName(std::move(caseName)) {}
    M139Data* GroundModel() override { return &m_model; }
    std::string CaseName() const override { return m_caseName; }
    void BroadcastToViews(int, int) override {}
    void SetModified() override {}

private:
    M139Data& m_model;
    std::string m_caseName;
};

/// The window of a 3-D view drawn off screen: a context to pick in, nothing to repaint or time.
class OffscreenView3dWindow final : public View3dWindow {
public:
    explicit OffscreenView3dWindow(platform::GlContext* context) : m_context(context) {}
    void SetCursor(Cursor) override {}
    platform::GlContext* Context() override { return m_context; }

private:
    platform::GlContext* m_context;
};
