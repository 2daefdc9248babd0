#include "tests/support/accessibletree.h"

#include <QMetaEnum>
#include <QObject>

#include <algorithm>

namespace AccessibleTree {

namespace {

// Bounds the walk: a faulty interface that names a parent as its child
// would otherwise never end.
constexpr int kMaxDepth = 64;

void collect(QAccessibleInterface *iface, int depth, QList<Node> &nodes)
{
    // Depth starts at 0 for the root, so nodes at depth 64 are still listed and those at 65 are
    // dropped with their subtrees. Null children end here too.
    if (!iface || !iface->isValid() || depth > kMaxDepth)
        return;
    Node node;
    node.name = iface->text(QAccessible::Name);
    node.description = iface->text(QAccessible::Description);
    node.role = iface->role();
    node.state = iface->state();
    // An interface that reports its parent's object keeps an empty objectName, so that name isn't
    // repeated on the parent's parts.
    if (QObject *object = iface->object(); object && object != (iface->parent() ? iface->parent()->object() : nullptr))
        node.objectName = object->objectName();
    nodes.append(node);
    for (int i = 0; i < iface->childCount(); ++i)
        collect(iface->child(i), depth + 1, nodes);
}

} // namespace

QList<Node> walk(QObject &root)
{
    QList<Node> nodes;
    collect(QAccessible::queryAccessibleInterface(&root), 0, nodes);
    return nodes;
}

bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Link: return true;
    default: return false;
    }
}

QStringList unnamedControls(QObject &root)
{
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    QStringList unnamed;
    for (const Node &node : walk(root)) {
        // A name of blanks alone, such as "  ", counts as missing.
        if (isInteractive(node.role) && node.name.trimmed().isEmpty())
            unnamed.append(
                QStringLiteral("%1 (%2)").arg(QString::fromLatin1(roles.valueToKey(node.role)), node.objectName));
    }
    return unnamed;
}

Node find(QObject &root, const QString &objectName)
{
    for (const Node &node : walk(root)) {
        // An empty objectName matches the first node without one.
        if (node.objectName == objectName)
            return node;
    }
    return {};
}

QString lineReadByRuns(QAccessibleInterface &text)
{
    QAccessibleTextInterface *textInterface = text.textInterface();
    if (!textInterface)
        return {};
    const int count = textInterface->characterCount();
    QString line;
    QString joinedAttributes;
    int joinedStart = 0;
    int joinedEnd = 0;
    for (int offset = 0; offset < count;) {
        int start = 0;
        int end = 0;
        const QString attributes = textInterface->attributes(offset, &start, &end);
        if (offset > 0 && attributes != joinedAttributes) {
            line += textInterface->text(joinedStart, joinedEnd);
            joinedStart = std::max(start, offset);
        }
        joinedAttributes = attributes;
        joinedEnd = end;
        // A run that ends where it starts still moves the reader on.
        offset = std::max(end, offset + 1);
    }
    return line + textInterface->text(joinedStart, joinedEnd);
}

} // namespace AccessibleTree
