// Counts the program's heap allocations, so a benchmark can report them per operation.
#pragma once

namespace tolvane::bench {

// The number of calls of operator new since the program started.
long Allocations();

}  // namespace tolvane::bench
