/*
 * Watches a window and some of its controls for drags, and announces a dropped file by its path.
 * The same test, droppedFile, decides during the drag and at the drop, so the cursor does not
 * promise what the drop would refuse.
 */
#include "client/ui/filedrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace ClientUi {

FileDrop::FileDrop(QWidget &window, const QList<QWidget *> &controls, QObject *parent)
    : QObject(parent)
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    for (QWidget *control : controls)
        control->installEventFilter(this);
}

QString FileDrop::droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().first();
    if (!url.isLocalFile())
        return {};
    const QFileInfo file(url.toLocalFile());
    // isFile() is false for folders and for paths that do not exist, so both give an empty string.
    return file.isFile() ? file.absoluteFilePath() : QString();
}

bool FileDrop::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched)
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // False passes the event on to the watched widget, which is how a control still gets its
        // own text drops.
        if (droppedFile(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString file = droppedFile(drop->mimeData());
        if (file.isEmpty())
            return false;
        drop->acceptProposedAction();
        // After the drop is over: the dialog it opens is modal.
        QMetaObject::invokeMethod(
            this, [this, file] { Q_EMIT fileDropped(file); }, Qt::QueuedConnection);
        return true;
    }
    default: return false;
    }
}

} // namespace ClientUi
