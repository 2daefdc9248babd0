#include "common/ui/messagewindow.h"

#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lines longer than this wrap, so a long reason in a notice cannot stretch the
// window across the screen.
constexpr int kMaxLineWidthPx = 360;
// Short messages still get a window wide enough for their caption.
constexpr int kMinWindowWidthPx = 240;

} // namespace

MessageWindow::MessageWindow(const QString &caption, const QList<Line> &lines, const QString &buttonText,
                             QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(4);
    for (const Line &line : lines) {
        auto *label = new QLabel(line.text, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(label->fontMetrics().horizontalAdvance(line.text) > kMaxLineWidthPx);
        if (label->wordWrap())
            label->setFixedWidth(kMaxLineWidthPx);
        if (line.bold)
            DialogStyle::makeBold(*label);
        layout->addWidget(label);
        m_lines.append(label);
    }
    layout->addSpacing(10);

    m_button = DialogButtons::make(buttonText, QString(), DialogButtons::Enter::Presses, this);
    connect(m_button, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(DialogButtons::centredRow({m_button}));
    // The layout fixes the window's size, so the width floor goes into it.
    layout->addStrut(kMinWindowWidthPx - layout->contentsMargins().left() - layout->contentsMargins().right());

    DialogStyle::makeFixed(*this);
}
