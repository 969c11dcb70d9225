#pragma once

#include <string>
#include <utility>

#include "editor/editorhost.h"

class M139Data;
class M139Slvr;

/// A host for a view that draws a model with no case document around it (the drawing tool, the
/// benchmarks): it serves the model and solver and lets every document message go.
class ModelOnlyHost final : public EditorHost {
public:
    ModelOnlyHost(M139Data& model, M139Slvr& solver, std::string caseName = {})
        : m_model(model), m_solver(solver), m_caseName(std::move(caseName)) {}
    M139Data* GroundModel() override { return &m_model; }
    M139Slvr* Solver() override { return &m_solver; }
    std::string CaseName() const override { return m_caseName; }
    void BroadcastToViews(const void*, int, int) override {}
    void SetModified() override {}

private:
    M139Data& m_model;
    M139Slvr& m_solver;
    std::string m_caseName;
};

/// The window of a view drawn off screen: nothing to invalidate, capture or time.
class NoEditorWindow final : public EditorWindow {
public:
    void UpdateNow() override {}
    void SetCursor(Cursor) override {}
};
