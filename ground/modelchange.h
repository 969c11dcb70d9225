#pragma once

#include <cstdint>
#include <string>

/// What an observer of a ground model hears after each change.
struct ModelChange {
    enum class Kind {
        Edit,      ///< a commit was pushed
        Undo,      ///< a step was taken back
        Redo,      ///< a step was applied again
        Replaced,  ///< a file replaced the whole model
        Findings,  ///< a worker's findings were applied to the elements
    };
    std::uint64_t revision = 0;  ///< the model's revision after the change
    Kind kind = Kind::Edit;
    std::string description;  ///< the step's text ("Edit Properties"); empty for a file
};
