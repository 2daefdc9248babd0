#pragma once

#include <QDialog>
#include <QString>

class FileListView;
class FolderBrowser;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ClientUi {

// "Send Which File?": picks the file to offer and, in a many-user session,
// the user to offer it to.
//
// The lists open on the send folder. "OK" (or a double click on a file)
// accepts once a file is selected; with none, DlgNoFile comes up over the
// dialog, which stays open. The caller does the rest with folder(),
// selectedFileName() and recipient(). "Cancel" rejects.
//
// "Send To :" and its box are shown only in a many-user session; the box
// starts with the text proposed (what is selected in the chat pane), and a
// space typed into it is dropped: nicknames have none.
class DlgSend : public QDialog
{
    Q_OBJECT

public:
    DlgSend(const QString &sendDirectory, bool multiSession, const QString &proposedRecipient,
            QWidget *parent = nullptr);

    // The folder open in the folder list (the file list shows its files).
    QString folder() const;
    // The file selected in the file list, or empty.
    QString selectedFileName() const;
    // The nickname in "Send To :".
    QString recipient() const;
    // Selects a file of the open folder, as a click on it would, once the
    // list holds it.
    void selectFile(const QString &name);

    FolderBrowser *browser() const { return m_browser; }
    FileListView *fileList() const { return m_files; }
    QLabel *recipientLabel() const { return m_toLabel; }
    QLineEdit *recipientBox() const { return m_to; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    void accept() override;

private:
    FolderBrowser *m_browser = nullptr;
    FileListView *m_files = nullptr;
    QLabel *m_toLabel = nullptr; // Label1
    QLineEdit *m_to = nullptr;   // Text1
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace ClientUi
