/*
 * A sink that keeps the nodes as a flat list in the order they were added. Lookups scan the list,
 * so a parent must be added before its children.
 */
#include "dictserver/engine/LessonTreeSink.h"

void LessonNodeList::clear() {
    nodes_.clear();
    visibleKey_.clear();
}

const LessonNode* LessonNodeList::find(const QString& key) const {
    for (const LessonNode& n : nodes_)
        if (n.key == key) return &n;
    return nullptr;
}

bool LessonNodeList::addNode(const LessonNode& node) {
    if (find(node.key) || (!node.parentKey.isEmpty() && !find(node.parentKey))) return false;
    nodes_.append(node);
    return true;
}
