#pragma once
// Where a lesson tree goes: a tree view in a program, or a node list that crosses the bus.
#include <QList>
#include <QString>

struct LessonNode {
    QString key;
    QString parentKey;  // empty for a top-level node
    QString text;
    qint32 tag = 0;
};

class LessonTreeSink {
public:
    virtual ~LessonTreeSink() = default;
    virtual void clear() = 0;
    // False, and nothing changes, when the key is taken or the parent is unknown.
    virtual bool addNode(const LessonNode& node) = 0;
    virtual void ensureVisible(const QString& key) = 0;
};

// The tree as a flat list of nodes in the order they were added.
class LessonNodeList : public LessonTreeSink {
public:
    void clear() override;
    bool addNode(const LessonNode& node) override;
    void ensureVisible(const QString& key) override { visibleKey_ = key; }

    const QList<LessonNode>& nodes() const { return nodes_; }
    const LessonNode* find(const QString& key) const;
    QString visibleKey() const { return visibleKey_; }

private:
    QList<LessonNode> nodes_;
    QString visibleKey_;
};
