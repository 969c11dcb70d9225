/*
 * Runs two user edits, the properties form and paste, each through one GroundCommit so that it
 * becomes a single undo step or leaves the model's elements as they were.
 */
#include "ground/elementedits.h"

#include <memory>
#include <vector>

#include "elements/electrode.h"
#include "ground/elementclipboard.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"

int EditElementProperties(M139Data& model, Electrode& element) {
    GroundCommit commit(model);
    commit.Modify(element);
    if (element.Properties() != 1) {
        commit.Revert();
        return 0;
    }
    commit.Push("Edit Properties");
    return 1;
}

int PasteElements(M139Data& model) {
    std::vector<std::unique_ptr<Electrode>> elements;
    if (!PasteElementsFromClipboard(&model, elements) || elements.empty())
        return 0;
    model.DeselectAll();
    GroundCommit commit(model);
    for (auto& element : elements) {
        element->SetSelected(1);
        model.vSelection.push_back(commit.Add(std::move(element)));
    }
    commit.Push("Paste");
    // Counts the new elements only because DeselectAll ran before they were added to the
    // selection.
    return static_cast<int>(model.vSelection.size());
}
