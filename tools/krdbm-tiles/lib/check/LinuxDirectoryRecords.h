#ifndef KRDBM_TILES_LINUXDIRECTORYRECORDS_H
#define KRDBM_TILES_LINUXDIRECTORYRECORDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tiles {

// The length of the name of a getdents64 record whose name starts at
// `name`, `room` bytes before the record's end: the kernel makes a record
// as long as its name, the name's NUL and at most 7 bytes more to the next
// multiple of 8, so the NUL is the first zero byte of the record's last 8
// (the padding after it is not cleared). Those 8 bytes are read at once; a
// record too short for that is read to its NUL. `room` when the record
// holds no NUL there.
inline std::size_t directoryRecordNameLength(const char* name, std::size_t room)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (room >= 8) {
        std::uint64_t last;
        std::memcpy(&last, name + room - 8, sizeof last);
        const std::uint64_t zeros = (last - 0x0101010101010101ULL) & ~last & 0x8080808080808080ULL;
        if (zeros == 0)
            return room;
        return room - 8 + static_cast<std::size_t>(__builtin_ctzll(zeros) / 8);
    }
#endif
    return strnlen(name, room);
}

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
        const std::size_t length = directoryRecordNameLength(name, room);
        take(name, length, static_cast<unsigned char>(block[at + 18]), length < room);
        at += recordLength;
    }
}

}  // namespace tiles

#endif
