#pragma once

#include <memory>

class Electrode;

// What an element becomes when the editor's substitution turns it into a polygonal line: one
// function for every class, registered by the code that knows the polygonal line. Until one is
// registered every element answers "no class" (null).
namespace polygonalline {

/// The polygonal line that replaces `element`, or null when its class has none.
using Rows = std::unique_ptr<Electrode> (*)(Electrode& element);

/// Registers the rows; null puts back "no class" for every element. Returns the rows before.
Rows RegisterRows(Rows rows);
/// The polygonal line for the element by the registered rows; null while none are registered.
std::unique_ptr<Electrode> Substitute(Electrode& element);

}  // namespace polygonalline
