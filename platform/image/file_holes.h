#pragma once

#include <cstdint>
#include <sys/stat.h>

namespace quorvane {

// The bytes of [0, end) of the file open as fd that the file holds on disk, its holes (the runs
// a sparse file leaves unwritten, which read as zeros without costing a block) left out; all of
// them where the file system tells no holes. The file's own runs of data are visited, at most
// kMaxDataRuns of them: a file written by an encoder is one run, and a file of more runs is
// counted as far as those go. The file's position is left where it was.
int64_t DataBytes(int fd, int64_t end);

// The same for the file fstat told of as info: where the blocks it takes on disk cover its size,
// it has no hole worth telling (a hole the size of the file system's own blocks of it at most),
// and all of [0, end) is counted without asking the file system for its runs.
int64_t DataBytes(int fd, const struct stat& info, int64_t end);

constexpr int kMaxDataRuns = 1024;

} // namespace quorvane
