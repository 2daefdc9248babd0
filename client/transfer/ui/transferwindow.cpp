#include "client/transfer/ui/transferwindow.h"

#include "common/ui/windowplacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <limits>

namespace ClientUi {

namespace {

constexpr int pixels(int twips)
{
    return twips / kTwipsPerPixel;
}

// The window's measures in twips; its width is the main window's.
constexpr int kMarginTwips = 120;
constexpr int kStatusTopTwips = 120;
constexpr int kStatusHeightTwips = 255;
constexpr int kProgressTopTwips = 480;
constexpr int kProgressHeightTwips = 270;
// Room between the progress bar and pctlabel.
constexpr int kPercentGapTwips = 90;
constexpr int kButtonTopTwips = 900;
constexpr QSize kButtonTwips{1095, 375};
constexpr int kWindowHeightTwips = kButtonTopTwips + kButtonTwips.height() + kMarginTwips;
// The main window's first width, which a window has until placeUnder.
constexpr int kInitialWidthTwips = 4215;

// QProgressBar counts in int. A file larger than that is shown in units of
// 2^shift bytes, the smallest unit that fits.
int shiftFor(qint64 maximum)
{
    int shift = 0;
    while ((maximum >> shift) > std::numeric_limits<int>::max())
        ++shift;
    return shift;
}

} // namespace

TransferWindow::TransferWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , m_status(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_percent(new QLabel(this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    m_status->setObjectName(QStringLiteral("compLabel"));
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_percent->setObjectName(QStringLiteral("pctlabel"));
    m_cancel->setObjectName(QStringLiteral("cancel"));

    m_status->setTextFormat(Qt::PlainText);
    m_percent->setTextFormat(Qt::PlainText);
    m_percent->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // pctlabel tells the percentage; the bar draws no text of its own.
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 0);
    showProgress();
    setFixedSize(pixels(kInitialWidthTwips), pixels(kWindowHeightTwips));
}

void TransferWindow::placeUnder(const QWidget &main, int offsetPx)
{
    // Same outer width as the main window: both have the same side borders,
    // so equal inner widths make equal outer ones.
    setFixedSize(main.width(), pixels(kWindowHeightTwips));
    const QRect mainFrame = main.frameGeometry();
    move(mainFrame.left(), mainFrame.top() + mainFrame.height() + offsetPx);
}

void TransferWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void TransferWindow::placeControls()
{
    const int margin = pixels(kMarginTwips);
    m_status->setGeometry(margin, pixels(kStatusTopTwips), width() - pixels(kStatusLabelAllowanceTwips),
                          pixels(kStatusHeightTwips));
    const QRect bar(margin, pixels(kProgressTopTwips), width() - pixels(kProgressBarAllowanceTwips),
                    pixels(kProgressHeightTwips));
    m_progress->setGeometry(bar);
    const int percentLeft = bar.right() + 1 + pixels(kPercentGapTwips);
    m_percent->setGeometry(percentLeft, bar.top(), qMax(0, width() - margin - percentLeft), bar.height());
    const QSize button(pixels(kButtonTwips.width()), pixels(kButtonTwips.height()));
    m_cancel->setGeometry((width() - button.width()) / 2, pixels(kButtonTopTwips), button.width(), button.height());
}

void TransferWindow::setStatusText(const QString &text)
{
    m_status->setText(text);
}

void TransferWindow::setPercentText(const QString &text)
{
    m_percent->setText(text);
}

void TransferWindow::setProgressMaximum(qint64 maximum)
{
    m_maximum = qMax<qint64>(0, maximum);
    showProgress();
}

void TransferWindow::setProgressValue(qint64 value)
{
    m_value = qBound<qint64>(0, value, m_maximum);
    showProgress();
}

void TransferWindow::showProgress()
{
    // An empty range would make the bar a busy indicator; an empty file (or
    // one whose size is not known yet) shows an empty bar instead.
    if (m_maximum == 0) {
        m_progress->setRange(0, 1);
        m_progress->setValue(0);
        return;
    }
    const int shift = shiftFor(m_maximum);
    m_progress->setRange(0, int(m_maximum >> shift));
    m_progress->setValue(int(m_value >> shift));
}

void TransferWindow::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    hide();
    Q_EMIT transferClosed(this);
    // Never deleted inside the core's signal: the core is this window's child.
    deleteLater();
}

void TransferWindow::closeEvent(QCloseEvent *event)
{
    // The close box: the transfer's closing steps, which close the window.
    if (!m_finished)
        closeme();
    event->accept();
}

void TransferWindow::keyPressEvent(QKeyEvent *event)
{
    // Not a dialog, so Escape would do nothing of itself; it cancels, which
    // tells the other side, rather than closing as the close box does.
    if (event->key() == Qt::Key_Escape && m_cancel->isVisible() && m_cancel->isEnabled()) {
        event->accept();
        m_cancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace ClientUi
