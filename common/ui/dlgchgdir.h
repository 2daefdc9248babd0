#pragma once

#include <QDialog>
#include <QString>

class FolderBrowser;
class QPushButton;

// "Change Dir": picks a folder, for the log files or for received files.
//
// It opens on the folder given, or on the program folder when that one no
// longer exists. "OK" accepts with the folder that is *open* in the folder
// list (entered by a double click), not one that is merely highlighted;
// folder() then holds it. A folder whose path the settings file cannot hold
// is refused with UnstorablePath, and the chooser stays open. "Cancel"
// rejects; the caller keeps its value.
class DlgChgDir : public QDialog
{
    Q_OBJECT

public:
    enum class ToolTips { Off, On };

    DlgChgDir(const QString &startFolder, ToolTips toolTips, QWidget *parent = nullptr);

    // The chosen folder: a full path without a trailing separator, except a
    // root, which keeps its one.
    QString folder() const;

    FolderBrowser *browser() const { return m_browser; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    void accept() override;

private:
    FolderBrowser *m_browser = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
