#ifndef LX_COUNTEDREF_H
#define LX_COUNTEDREF_H

// Internal to the tile metadata library: records hold counted references to
// the records they lead to.

// Re-points `member` to `value`: the new record gains a reference before the
// old one loses its own, so re-pointing to the same record is harmless.
template <class T>
void lxRepoint(T*& member, T* value)
{
    if (value)
        value->ref();
    if (member)
        member->unref();
    member = value;
}

#endif
