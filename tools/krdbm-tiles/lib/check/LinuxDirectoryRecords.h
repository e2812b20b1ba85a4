#ifndef KRDBM_TILES_LINUXDIRECTORYRECORDS_H
#define KRDBM_TILES_LINUXDIRECTORYRECORDS_H

#include <cstddef>
#include <cstring>

namespace tiles {

// The records of one block that getdents64 filled, each its 8-byte inode
// and offset, its 2-byte length, its type byte and its name. Calls
// `take(name, length, type, terminated)` for each record that lies whole in
// the first `size` bytes: `length` runs to the name's NUL, or to the
// record's end when it holds none (`terminated` false). Every read stays
// inside the record it belongs to.
template <typename Take>
void forEachDirectoryRecord(const char* block, std::size_t size, Take take)
{
    const std::size_t kNameOffset = 19;
    for (std::size_t at = 0; at + kNameOffset < size;) {
        unsigned short recordLength;
        std::memcpy(&recordLength, block + at + 16, sizeof recordLength);
        if (recordLength <= kNameOffset || at + recordLength > size)
            return;
        const char* name = block + at + kNameOffset;
        const std::size_t room = recordLength - kNameOffset;
        const std::size_t length = strnlen(name, room);
        take(name, length, static_cast<unsigned char>(block[at + 18]), length < room);
        at += recordLength;
    }
}

}  // namespace tiles

#endif
