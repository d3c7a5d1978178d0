#pragma once

#include "platform/dx/bitmap.h"
#include "platform/image/texture_limits.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvane {

// Loads the image files of one model's textures (distinct paths, in the order the model names
// them) within one TextureBudget whose shared allowance is sharedBytes. Paths that lead to one
// file (links, or names that lead to it through links: the same device and inode) are read and
// decoded once and share its pixels. Each image is counted from its header before any is
// decoded, in that order, and one that no longer fits the budget is not decoded. The images are
// then decoded (TdxBitmap::LoadFromFile, taking up what the header pass found, each held to the
// cost its header told), on several threads when the files besides the largest hold work enough
// for them, as many at a time as the budget takes at their peaks. Returns per path its bitmap, or
// null for a file that cannot be opened, is no regular file when opened, cannot be decoded (out
// of memory included) or is past the budget.
std::vector<std::unique_ptr<TdxBitmap>> LoadTextureFiles(const std::vector<std::string>& paths,
                                                         int64_t sharedBytes = kSharedTextureBytes);

} // namespace quorvane
