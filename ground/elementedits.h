#pragma once

class Electrode;
class M139Data;

/// Runs the element's properties form on a commit. OK keeps the edit as one undo step ("Edit
/// Properties"); Cancel, after a refused value or not, puts the element back as it was before the
/// form (buttons such as the layer picker change it while the form is open). Returns the form's
/// answer: 1 for OK. After 0 the element object is replaced by its copy: look it up again.
int EditElementProperties(M139Data& model, Electrode& element);

/// Pastes the clipboard's element block into the model as one undo step ("Paste"), the new elements
/// selected and nothing else. Returns how many came; 0 after a message when the clipboard has no
/// block or a damaged one.
int PasteElements(M139Data& model);
