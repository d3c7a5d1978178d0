/*
 * Keeps one TdxGpuGroup per Qt share group, and lets mesh and bitmap caches hold one entry of
 * OpenGL names per group. A cache's destructor hands its names to the group. The group deletes
 * them at once when a context of that group is current; otherwise it queues them for Collect,
 * which TdxRenderer::BeginFrame runs.
 */
#include "platform/render/gpu_cache.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_3_3_Core>
#include <algorithm>

namespace quorvane {

namespace {

const char* const GroupObjectName = "quorvane-gpu-group";

// The returned reference lasts only until the vector next changes, since a later call may erase or
// append entries. Example: with entries for groups A and B and A gone, a lookup for C drops A's
// entry and appends a zeroed one for C.
template <class Entry> Entry& EntryFor(std::vector<Entry>& entries, TdxGpuGroup& group) {
    // Entries of groups that are gone name nothing any more.
    std::erase_if(entries, [](const Entry& e) { return e.group.isNull(); });
    for (Entry& entry : entries) {
        if (entry.group == &group) {
            return entry;
        }
    }
    entries.push_back({});
    entries.back().group = &group;
    return entries.back();
}

} // namespace

TdxGpuGroup::TdxGpuGroup(QObject* parent) : QObject(parent) {
    setObjectName(GroupObjectName);
}

TdxGpuGroup* TdxGpuGroup::Current() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) {
        return nullptr;
    }
    QOpenGLContextGroup* group = context->shareGroup();
    // Found by object name and type, so every context of one share group gets the same object. A
    // new one is parented to the Qt group, so Qt deletes it along with the group.
    for (QObject* child : group->children()) {
        if (child->objectName() == GroupObjectName) {
            if (auto* found = dynamic_cast<TdxGpuGroup*>(child)) {
                return found;
            }
        }
    }
    return new TdxGpuGroup(group); // owned by the Qt group
}

bool TdxGpuGroup::IsCurrent() const {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context && context->shareGroup() == parent();
}

void TdxGpuGroup::DeleteBuffer(unsigned name) {
    // Name 0 is never an OpenGL object, so it is skipped.
    if (name == 0) {
        return;
    }
    if (IsCurrent()) {
        QOpenGLContext::currentContext()->functions()->glDeleteBuffers(1, &name);
    } else {
        buffers_.push_back(name);
    }
}

void TdxGpuGroup::DeleteTexture(unsigned name) {
    if (name == 0) {
        return;
    }
    if (IsCurrent()) {
        QOpenGLContext::currentContext()->functions()->glDeleteTextures(1, &name);
    } else {
        textures_.push_back(name);
    }
}

void TdxGpuGroup::Collect(QOpenGLFunctions_3_3_Core& gl) {
    if (!buffers_.empty()) {
        gl.glDeleteBuffers(static_cast<int>(buffers_.size()), buffers_.data());
        buffers_.clear();
    }
    if (!textures_.empty()) {
        gl.glDeleteTextures(static_cast<int>(textures_.size()), textures_.data());
        textures_.clear();
    }
}

TdxMeshBuffers::~TdxMeshBuffers() {
    for (Entry& entry : entries_) {
        // A null group means its contexts are gone, and its names are not deleted here.
        if (entry.group) {
            entry.group->DeleteBuffer(entry.vertexBuffer);
            entry.group->DeleteBuffer(entry.indexBuffer);
        }
    }
}

TdxMeshBuffers::Entry& TdxMeshBuffers::For(TdxGpuGroup& group) {
    return EntryFor(entries_, group);
}

TdxBitmapTexture::~TdxBitmapTexture() {
    for (Entry& entry : entries_) {
        if (entry.group) {
            entry.group->DeleteTexture(entry.texture);
        }
    }
}

TdxBitmapTexture::Entry& TdxBitmapTexture::For(TdxGpuGroup& group) {
    return EntryFor(entries_, group);
}

} // namespace quorvane
