#pragma once

#include <QDialog>

class ClientSettings;
class ReadAloudBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class WavePlayer;

namespace ClientUi {

class ComfortOptions;

// "Parlino Options": flags, start position and port, and the settings of
// parlino.ini (ComfortOptions), edited in the dialog and stored only by "Ok". The folder choosers, the sound chooser
// and the colour dialog it opens store their choices at once, whatever the options dialog does afterwards.
class FrmOpt : public QDialog
{
    Q_OBJECT

public:
    // player: the main window's, which the sound chooser plays through.
    FrmOpt(ClientSettings &settings, WavePlayer &player, QWidget *parent = nullptr);

    QCheckBox *logCheck() const { return m_checkLog; }
    QCheckBox *autoAcceptCheck() const { return m_checkFAA; }
    QCheckBox *autoOverwriteCheck() const { return m_checkFO; }
    QCheckBox *onTopCheck() const { return m_checkOnTop; }
    QCheckBox *autoReconnectCheck() const { return m_checkAutoRec; }
    QCheckBox *splashCheck() const { return m_checkSplash; }
    QCheckBox *soundCheck() const { return m_checkSound; }
    QCheckBox *minimizeToTrayCheck() const { return m_minTrayCheck; }
    QRadioButton *startOption(int index) const; // 1 top right, 2 centre, 3 none
    QLineEdit *portBox() const { return m_portNumText; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *defaultsButton() const { return m_defaults; }
    QPushButton *logDirectoryButton() const { return m_logDirectory; }
    QPushButton *fileSaveDirectoryButton() const { return m_fileSaveDirectory; }
    QPushButton *colorsButton() const { return m_colors; }
    QPushButton *soundButton() const { return m_sound; }
    ComfortOptions *comfortOptions() const { return m_comforts; }

Q_SIGNALS:
    // "Ok" stored the dialog: the main window takes the on-top state and its
    // colours again.
    void optionsStored();
    // The colour dialog stored new colours.
    void coloursStored();

private:
    void buildControls();
    void loadControls();
    void store();
    void fillDefaults();
    void chooseFolder(QString &setting);
    void chooseSound();
    void describeChoices();
    void changeColours();

    ClientSettings &m_settings;
    WavePlayer &m_player;

    QCheckBox *m_checkLog = nullptr;
    QCheckBox *m_checkFAA = nullptr;
    QCheckBox *m_checkFO = nullptr;
    QCheckBox *m_checkOnTop = nullptr;
    QCheckBox *m_checkAutoRec = nullptr;
    QCheckBox *m_checkSplash = nullptr;
    QCheckBox *m_checkSound = nullptr;
    QCheckBox *m_minTrayCheck = nullptr;
    QRadioButton *m_startOpt[3] = {};
    QLineEdit *m_portNumText = nullptr;
    ReadAloudBox *m_readAloud = nullptr;
    QPushButton *m_logDirectory = nullptr;      // Command1
    QPushButton *m_fileSaveDirectory = nullptr; // Command2
    QPushButton *m_colors = nullptr;            // Command3
    QPushButton *m_sound = nullptr;             // Command5
    QPushButton *m_ok = nullptr;                // CmdOkay
    QPushButton *m_cancel = nullptr;            // cmdcncl
    QPushButton *m_defaults = nullptr;          // Command4
    ComfortOptions *m_comforts = nullptr;       // the settings of parlino.ini
};

} // namespace ClientUi
