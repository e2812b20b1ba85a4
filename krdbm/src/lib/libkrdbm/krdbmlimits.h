#ifndef KRDBM_LIMITS_H
#define KRDBM_LIMITS_H

// The limits of the names the module builds, the one place they are set:
// the grid dataset, its name reader and the programs that reason about the
// module's names (what it would try, what it cannot build) read them here.
namespace krDBMLimits {

// Paths and file names are built in buffers of this size, terminator
// included: a name holds at most kPathCapacity - 1 (1023) characters.
const unsigned int kPathCapacity = 1024;

// One token's text is written in a buffer of this size, terminator
// included: at most kTokenCapacity - 1 (99) characters.
const unsigned int kTokenCapacity = 100;

// The paths tried for one tile: the dataset's directory, then its search
// directories (the grid dataset checks this against the record's count).
const int kMaxCandidates = 4;

} // namespace krDBMLimits

#endif
