#ifndef KRDBM_SMOKE_SCRATCHTREE_H
#define KRDBM_SMOKE_SCRATCHTREE_H

// A folder of its own for one case, under $KRDBM_TEST_TMPDIR (or the
// current folder), with the folders and files the case makes in it; all of
// it is removed with the object. C runtime only, for the builds without the
// C++ standard library. Paths use "/" on every platform.
class ScratchTree {
public:
    ScratchTree();
    ~ScratchTree();
    ScratchTree(const ScratchTree&) = delete;
    ScratchTree& operator=(const ScratchTree&) = delete;

    // False when the folder could not be made.
    bool isValid() const { return m_count > 0; }
    const char* path() const { return m_path; }

    // A folder or a one-line file at `relative` (its parent folders made
    // first); the full path, valid as long as the tree. Null on failure.
    const char* makeDir(const char* relative);
    const char* makeFile(const char* relative);

private:
    static const int kMaxEntries = 32;
    static const int kPathCapacity = 1024;

    const char* add(const char* relative, bool file);
    bool remember(const char* path, bool file);

    char m_path[kPathCapacity];
    char m_entries[kMaxEntries][kPathCapacity];
    bool m_isFile[kMaxEntries];
    int m_count;
};

#endif
