#pragma once

#include <QDialog>

#include <array>

class ReadAloudBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ServerSettings;
class WavePlayer;

namespace ServerUi {

// "Server Options": the server's settings, edited in the dialog and stored
// only by "Ok", in a fixed order: the flags, folder and password first, the
// on-top state (applied to the main window at once), then the port and the
// user limit, each with a note when it changed (they apply from the next
// start), and the start position last.
//
// The folder chooser edits only the dialog's folder; the sound chooser and
// the colour dialog store their choices at once, whatever this dialog does
// afterwards.
class FrmOpt : public QDialog
{
    Q_OBJECT

public:
    // player: the main window's, which the sound chooser plays through.
    FrmOpt(ServerSettings &settings, WavePlayer &player, QWidget *parent = nullptr);

    QString logDirectory() const { return m_logDirectory; }

    QLabel *logDirLabel() const { return m_logDirLabel; }
    QCheckBox *logCheck() const { return m_logCheck; }
    QCheckBox *opCheck() const { return m_opCheck; }
    QLineEdit *passwordBox() const { return m_password; }
    QLabel *operatorsNote() const { return m_opNote; }
    QCheckBox *soundsOnCheck() const { return m_soundsOnCheck; }
    QCheckBox *onTopCheck() const { return m_onTopCheck; }
    QCheckBox *minToTrayCheck() const { return m_minToTrayCheck; }
    QLineEdit *portBox() const { return m_port; }
    QLineEdit *userLimitBox() const { return m_userLimit; }
    QCheckBox *startOnStartupCheck() const { return m_ssosuCheck; }
    QCheckBox *portDialogCheck() const { return m_pdCheck; }
    QRadioButton *startUpOption(int index) const; // 1 top right, 2 centre, 3 none
    QPushButton *changeDirButton() const { return m_changeDir; }
    QPushButton *changeSoundButton() const { return m_changeSound; }
    QPushButton *changeColorsButton() const { return m_changeColors; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *defaultsButton() const { return m_defaults; }

    void accept() override;

Q_SIGNALS:
    // "Ok" changed the on-top state: the main window takes it at once.
    void alwaysOnTopChanged(const QString &flag);
    // The colour dialog stored new colours: the main window repaints.
    void coloursStored();

private:
    void buildControls();
    void loadControls();
    void fillDefaults();
    // "Enabled" follows the password box: it can be ticked only while the
    // password is usable (ServerSettings::isUsableOperatorPassword).
    void offerOperators();
    void setLogDirectory(const QString &folder);
    void changeDir();
    void changeSound();
    // The sound button says which sound is chosen now.
    void describeSound();
    void changeColors();

    ServerSettings &m_settings;
    WavePlayer &m_player;
    QString m_logDirectory; // what LogDirLabel shows, whole

    QLabel *m_logDirLabel = nullptr;
    QCheckBox *m_logCheck = nullptr;
    QCheckBox *m_opCheck = nullptr;
    QLineEdit *m_password = nullptr; // oppasstxt
    QLabel *m_opNote = nullptr;      // why operators need a password of their own
    bool m_operatorsWanted = false;  // "Enabled" as last ticked while it could be
    QCheckBox *m_soundsOnCheck = nullptr;
    QCheckBox *m_onTopCheck = nullptr;
    QCheckBox *m_minToTrayCheck = nullptr;
    QLineEdit *m_port = nullptr;      // PortText
    QLineEdit *m_userLimit = nullptr; // UserTxt
    QCheckBox *m_ssosuCheck = nullptr;
    QCheckBox *m_pdCheck = nullptr;
    std::array<QRadioButton *, 3> m_startUpOpt{};
    ReadAloudBox *m_readAloud = nullptr;
    QPushButton *m_changeDir = nullptr;    // Command1
    QPushButton *m_changeSound = nullptr;  // Command2
    QPushButton *m_changeColors = nullptr; // Command3
    QPushButton *m_ok = nullptr;           // Command4
    QPushButton *m_cancel = nullptr;       // Command5
    QPushButton *m_defaults = nullptr;     // Command6
};

} // namespace ServerUi
