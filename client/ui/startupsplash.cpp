/*
 * Shows the start-up picture with its label and blocks the caller in a local event loop until the
 * splash closes. The constructor places everything and arms nothing; showing the window starts the
 * timer. Timer and click both end in accept(), whose finished signal ends the wait in exec().
 */
#include "client/ui/startupsplash.h"

#include "common/ui/icons.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace ClientUi {

StartUpSplash::StartUpSplash(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("StartUpSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(Icons::kSplashSize);

    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setPixmap(Icons::splash(ratio));
    m_picture->setGeometry(rect());

    m_text1 = new QLabel(QStringLiteral("Starting Up."), this);
    m_text1->setObjectName(QStringLiteral("text1"));
    m_text1->setAlignment(Qt::AlignCenter);
    m_text1->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont font = m_text1->font();
    font.setBold(true);
    m_text1->setFont(font);
    const int labelHeight = m_text1->sizeHint().height();
    // With a label 20 pixels high, its top lies 34 above the bottom edge, leaving the 14-pixel
    // margin.
    m_text1->setGeometry(0, height() - kLabelBottomMarginPx - labelHeight, width(), labelHeight);

    if (screen)
        move(screen->geometry().center() - rect().center());

    m_timer.setSingleShot(true);
    m_timer.setInterval(kShowMs);
    connect(&m_timer, &QTimer::timeout, this, &QDialog::accept);
}

int StartUpSplash::exec()
{
    // Modality takes effect only if set before show().
    setAttribute(Qt::WA_ShowModal, true);
    // Clears the result of an earlier run.
    setResult(0);
    show();
    if (isVisible()) {
        // Bounded by Timer2: the splash closes itself after kShowMs.
        QEventLoop wait;
        connect(this, &QDialog::finished, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::DialogExec);
    }
    return result();
}

void StartUpSplash::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_timer.start();
}

void StartUpSplash::mousePressEvent(QMouseEvent *event)
{
    // The picture and the label let clicks through to here.
    event->accept();
    // Otherwise the timeout would still fire after the click closed the splash.
    m_timer.stop();
    accept();
}

} // namespace ClientUi
