#pragma once

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

namespace ClientUi {

// A file dropped anywhere on the main window, to be offered to the other
// side: one plain file from this machine. Folders, several files at once and
// anything from the network are not taken, and the controls keep their own
// drops of text (a path dropped as text into the input line stays text).
class FileDrop : public QObject
{
    Q_OBJECT

public:
    // Watches the window and the given controls in it that take drops of
    // their own.
    FileDrop(QWidget &window, const QList<QWidget *> &controls, QObject *parent = nullptr);

    // The file a drop carries, or nothing when it carries no single plain
    // local file.
    static QString droppedFile(const QMimeData *data);

Q_SIGNALS:
    void fileDropped(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ClientUi
