#pragma once

#include <QDialog>
#include <QString>

class FileListView;
class FolderBrowser;
class QLabel;
class QPushButton;
class WavePlayer;

// "Wake Up Sound Select": picks the wave file played on a wake-up call.
//
// Label2 starts with the current sound file; a click on a file puts that
// file's full path there. "Play" (or a double click) plays Label2 through the
// main window's player. "OK" accepts with Label2 as soundFile(), or, when
// Label2 is empty, shows DlgNoFile and stays open; a path the settings file
// cannot hold brings up UnstorablePath and it stays open too. "Cancel" (and
// closing the window) gives the player back the current sound file, since a
// "Play" may have changed it, and rejects.
class DlgWav : public QDialog
{
    Q_OBJECT

public:
    enum class DefaultButton { Ok, Play };

    DlgWav(const QString &soundFile, WavePlayer &player, DefaultButton defaultButton, QWidget *parent = nullptr);

    // The chosen file (Label2), meaningful once the dialog was accepted.
    QString soundFile() const;

    FolderBrowser *browser() const { return m_browser; }
    FileListView *fileList() const { return m_files; }
    QLabel *selectedFileLabel() const { return m_selected; }
    QPushButton *playButton() const { return m_play; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    void accept() override;
    void reject() override;

private:
    void selectFile(const QString &name);
    void playSelected();

    WavePlayer &m_player;
    const QString m_settingFile;
    FolderBrowser *m_browser = nullptr;
    FileListView *m_files = nullptr;
    QLabel *m_selected = nullptr;
    QPushButton *m_play = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
