#include "frmserver.h"

#include "ui/chatpane.h"
#include "ui/colours.h"
#include "ui/icons.h"
#include "ui/nolog.h"
#include "servercore.h"
#include "serverlog.h"
#include "serversettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The window's design size: 6795 by 4455 twips at 15 twips a pixel.
constexpr int kWidth = 6795 / 15;
constexpr int kHeight = 4455 / 15;

} // namespace

FrmServer::FrmServer(ServerSettings &settings, WavePlayer &player, QWidget *parent)
    : QMainWindow(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("frmserver"));
    setWindowTitle(QStringLiteral("Parlino Server"));
    setWindowIcon(Icons::serverApplication());

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_pane = new ChatPane(central);
    m_pane->setObjectName(QStringLiteral("TxtDlg"));
    m_send = new QLineEdit(central);
    m_send->setObjectName(QStringLiteral("TxtSend"));
    layout->addWidget(m_pane);
    layout->addWidget(m_send);
    setCentralWidget(central);

    m_core = new ServerCore(settings, *m_pane, player, ServerLimits{}, this);

    QToolBar *toolbar = addToolBar(QStringLiteral("Toolbar"));
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setMovable(false);
    toolbar->setIconSize(Icons::kToolbarSize);
    m_startPic = toolbar->addAction(Icons::picture(QStringLiteral("startpic")), QStringLiteral("Start Server"));
    m_startPic->setObjectName(QStringLiteral("startpic"));
    m_stopPic = toolbar->addAction(Icons::picture(QStringLiteral("stoppic")), QStringLiteral("Shut Server Down"));
    m_stopPic->setObjectName(QStringLiteral("stoppic"));
    connect(m_startPic, &QAction::triggered, this, &FrmServer::startServer);
    connect(m_stopPic, &QAction::triggered, this, [this] { m_core->chatServer().stop(); });

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction *startStop = file->addAction(QStringLiteral("&Start/Stop Server"));
    startStop->setObjectName(QStringLiteral("mnuStartStop"));
    connect(startStop, &QAction::triggered, this, [this] {
        if (m_core->panel().isShown(PanelState::Picture::StartPic))
            startServer();
        else if (m_core->panel().isShown(PanelState::Picture::StopPic))
            m_core->chatServer().stop();
    });
    QAction *exit = file->addAction(QStringLiteral("&Exit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    PanelState &panel = m_core->panel();
    showPicture(PanelState::Picture::StartPic, panel.isShown(PanelState::Picture::StartPic));
    showPicture(PanelState::Picture::StopPic, panel.isShown(PanelState::Picture::StopPic));
    connect(&panel, &PanelState::pictureShownChanged, this, &FrmServer::showPicture);

    // Enter sends the line; the key itself goes nowhere.
    connect(m_send, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_send->text();
        m_send->clear();
        m_core->sendOperatorLine(text);
    });

    applyColours();
    resize(kWidth, kHeight);
    m_send->setFocus();
}

FrmServer::~FrmServer() = default;

void FrmServer::showPicture(PanelState::Picture picture, bool shown)
{
    if (picture == PanelState::Picture::StartPic)
        m_startPic->setVisible(shown);
    else if (picture == PanelState::Picture::StopPic)
        m_stopPic->setVisible(shown);
}

void FrmServer::applyColours()
{
    using C = ServerSettings::Colour;
    m_pane->setBackgroundColour(m_settings.colour(C::Background));
    QPalette palette = m_send->palette();
    palette.setColor(QPalette::Base, Colours::toQColor(m_settings.colour(C::SendBack)));
    palette.setColor(QPalette::Text, Colours::toQColor(m_settings.colour(C::SendFore)));
    m_send->setPalette(palette);
}

bool FrmServer::confirmStartSettings()
{
    return true;
}

void FrmServer::startServer()
{
    if (m_settings.ShowPortDialog == u"1" && !confirmStartSettings())
        return;
    m_core->chatServer().start();
}

void FrmServer::runExitSteps()
{
    if (m_exitStepsDone)
        return;
    m_exitStepsDone = true;
    m_core->chatServer().shutDownQuietly();

    const PositionalFile::WriteResult saved = m_settings.save(ServerSettings::fileName());
    if (!saved.ok) {
        qWarning("Settings not saved to %s: %s", qPrintable(ServerSettings::fileName()), qPrintable(saved.error));
        QMessageBox::warning(this, QStringLiteral("Settings Not Saved"),
                             QStringLiteral("The settings could not be saved to %1 (%2).")
                                 .arg(ServerSettings::fileName(), saved.error));
    }

    const ServerLog::Result logged = ServerLog::SaveServerLog(m_settings, m_pane->plainText());
    if (logged.outcome == ServerLog::Outcome::FolderMissing) {
        NoLog message(this);
        message.exec();
    } else if (logged.outcome == ServerLog::Outcome::WriteFailed) {
        qWarning("%s", qPrintable(ServerLog::failureMessage(logged)));
        QMessageBox::warning(this, QStringLiteral("Log Not Saved"), ServerLog::failureMessage(logged));
    }
}

void FrmServer::closeEvent(QCloseEvent *event)
{
    runExitSteps();
    event->accept();
}
