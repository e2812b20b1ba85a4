#!/usr/bin/python3
"""A FUSE file system that stands for a share: it passes through, read-only,
to a directory, waits a fixed time in every request it serves, and counts
the requests. Run by bench/share-bench.py, never by the tests.

    latency-fs.py SOURCE MOUNTPOINT COUNTER [--latency-ms MS] [--no-entry-types]

It runs in the foreground until unmounted (umount MOUNTPOINT). The kernel
caches nothing it would otherwise ask for again: attributes and names time
out at once (attr_timeout, entry_timeout and negative_timeout 0) and files
are read with direct_io. COUNTER is a file of 8 bytes, the number of
requests served so far (little-endian), which the caller reads while the
file system runs. With --no-entry-types a directory's entries come without
their type (DT_UNKNOWN), as on several network and FUSE file systems, so a
reader that needs the type asks for each entry's attributes.

Needs Debian's python3-fusepy (module fusepy) and libfuse2.
"""
import argparse
import errno
import mmap
import os
import struct
import threading
import time

import fusepy


class LatencyFs(fusepy.Operations):
    use_ns = True

    def __init__(self, source, counter, latency, entry_types):
        self.source = source
        self.latency = latency
        self.entry_types = entry_types
        self.lock = threading.Lock()
        self.count = 0
        descriptor = os.open(counter, os.O_RDWR | os.O_CREAT | os.O_TRUNC, 0o644)
        os.ftruncate(descriptor, 8)
        self.counter = mmap.mmap(descriptor, 8)
        os.close(descriptor)

    def __call__(self, op, *args):
        # Every request the kernel sends is one call here, counted and
        # delayed alike; the delay runs outside the lock, so requests of
        # several threads wait at the same time, as on a share.
        with self.lock:
            self.count += 1
            self.counter[0:8] = struct.pack("<Q", self.count)
        if self.latency > 0:
            time.sleep(self.latency)
        try:
            return super().__call__(op, *args)
        except OSError as error:
            raise fusepy.FuseOSError(error.errno or errno.EIO)

    def real(self, path):
        return os.path.join(self.source, path.lstrip("/"))

    def getattr(self, path, fh=None):
        status = os.lstat(self.real(path))
        attributes = {key: getattr(status, key) for key in ("st_mode", "st_nlink", "st_uid", "st_gid", "st_size")}
        for key in ("st_atime", "st_mtime", "st_ctime"):
            attributes[key] = getattr(status, key + "_ns")  # use_ns: nanoseconds
        return attributes

    def access(self, path, amode):
        if not os.access(self.real(path), amode):
            raise fusepy.FuseOSError(errno.EACCES)
        return 0

    def readlink(self, path):
        return os.readlink(self.real(path))

    def readdir(self, path, fh):
        yield "."
        yield ".."
        with os.scandir(self.real(path)) as entries:
            for entry in entries:
                if self.entry_types:
                    mode = entry.stat(follow_symlinks=False).st_mode if not entry.is_symlink() else 0o120000
                    yield entry.name, {"st_mode": mode & 0o170000}, 0
                else:
                    yield entry.name

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise fusepy.FuseOSError(errno.EROFS)
        return os.open(self.real(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def release(self, path, fh):
        os.close(fh)
        return 0

    def statfs(self, path):
        status = os.statvfs(self.real(path))
        return {key: getattr(status, key) for key in (
            "f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree", "f_files", "f_flag", "f_frsize",
            "f_namemax")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("source")
    parser.add_argument("mountpoint")
    parser.add_argument("counter")
    parser.add_argument("--latency-ms", type=float, default=0.0)
    parser.add_argument("--no-entry-types", action="store_true")
    options = parser.parse_args()
    operations = LatencyFs(os.path.abspath(options.source), options.counter, options.latency_ms / 1000.0,
                           not options.no_entry_types)
    fusepy.FUSE(operations, options.mountpoint, foreground=True, nothreads=False, ro=True,
                attr_timeout=0, entry_timeout=0, negative_timeout=0, direct_io=True, fsname="latency-fs")


if __name__ == "__main__":
    main()
