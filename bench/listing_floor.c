/* The floor of "which files exist": reads every directory of a tree once,
 * with getdents64 in blocks of 64 KiB, and prints the number of regular
 * files. Nothing that answers that question by listing can do less, so
 * tools/bench-check-tree.py times `krdbm-tiles check` against it. Linux.
 *
 *   krdbm_listing_floor DIR */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

struct entry64 {
    unsigned long long ino;
    long long offset;
    unsigned short length;
    unsigned char type;
    char name[];
};

/* Regular files under the directory open as `fd` (closed here); -1 when a
 * directory cannot be read. A block per depth: a directory's entries are
 * walked while those of the one below are read. */
static long long count(int fd)
{
    _Alignas(8) char block[65536];
    long long files = 0;
    long got;
    while ((got = syscall(SYS_getdents64, fd, block, sizeof block)) > 0) {
        for (long at = 0; at < got;) {
            const struct entry64* e = (const struct entry64*)(block + at);
            at += e->length;
            unsigned char type = e->type;
            struct stat status;
            if (e->name[0] == '.' && (!e->name[1] || (e->name[1] == '.' && !e->name[2])))
                continue;
            /* A file system without entry types (DT_UNKNOWN): ask. */
            if (type == DT_UNKNOWN && fstatat(fd, e->name, &status, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
            if (type == DT_REG) {
                ++files;
            } else if (type == DT_DIR) {
                const int below = openat(fd, e->name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                const long long under = below < 0 ? -1 : count(below);
                if (under < 0)
                    got = -1; /* ends both loops */
                else
                    files += under;
            }
        }
        if (got < 0)
            break;
    }
    close(fd);
    return got < 0 ? -1 : files;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fputs("usage: krdbm_listing_floor DIR\n", stderr);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const long long files = fd < 0 ? -1 : count(fd);
    if (files < 0) {
        fprintf(stderr, "krdbm_listing_floor: %s: cannot read the tree\n", argv[1]);
        return 1;
    }
    return printf("%lld\n", files) < 0 || fflush(stdout) != 0;
}
