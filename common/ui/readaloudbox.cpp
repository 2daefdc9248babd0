/*
 * Fills a combo box whose entries carry the level number as item data, so callers set and read
 * levels, not positions.
 */
#include "common/ui/readaloudbox.h"

#include "common/core/announcer.h"

#include <QAbstractItemView>

ReadAloudBox::ReadAloudBox(QWidget *parent)
    : QComboBox(parent)
{
    setObjectName(QStringLiteral("ReadAloud"));
    setAccessibleName(QStringLiteral("Read Aloud"));
    setToolTip(QStringLiteral("What A Screen Reader Is Told Of New Lines"));
    view()->setAccessibleName(accessibleName());
    addItem(QStringLiteral("Nothing"), int(Announcer::Level::Nothing));
    addItem(QStringLiteral("All But Chat"), int(Announcer::Level::AllButChat));
    addItem(QStringLiteral("Every New Line"), int(Announcer::Level::Everything));
    setLevel(int(Announcer::kDefaultLevel));
}

void ReadAloudBox::setLevel(int level)
{
    const int index = findData(level);
    // findData() gives -1 for a number no entry carries; the default level is chosen then, so a
    // bad stored setting still selects an entry.
    setCurrentIndex(index >= 0 ? index : findData(int(Announcer::kDefaultLevel)));
}

int ReadAloudBox::level() const
{
    return currentData().toInt();
}
