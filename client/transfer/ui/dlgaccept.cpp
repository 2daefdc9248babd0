/*
 * Builds the question that asks the user whether to take an offered file. All the work happens in
 * the constructor, and the answer is the dialog's own result: Ok ends it as accepted, Cancel as
 * rejected. Escape also counts as declining, because QDialog turns it into reject().
 */
#include "client/transfer/ui/dlgaccept.h"

#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ClientUi {

namespace {

// A long offered name wraps inside this width instead of widening the window.
constexpr int kNameWidthPx = 300;

} // namespace

// Each widget gets the dialog as its parent, which deletes it along with itself.
DlgAccept::DlgAccept(const QString &nameOfFile, QWidget *parent)
    : QDialog(parent)
    , m_name(new QLabel(nameOfFile, this))
    , m_ok(DialogButtons::make(QStringLiteral("Ok"), QStringLiteral("OKButton"), DialogButtons::Enter::Presses, this))
    , m_cancel(DialogButtons::make(QStringLiteral("Cancel"), QStringLiteral("CancelButton"),
                                   DialogButtons::Enter::PressesWhenFocused, this))
{
    setObjectName(QStringLiteral("dlgAccept"));
    setWindowTitle(QStringLiteral("Accept File?"));

    auto *question = new QLabel(QStringLiteral("Do You Want To Receive This File?"), this);
    DialogStyle::makeBold(*question);
    question->setAlignment(Qt::AlignHCenter);

    m_name->setObjectName(QStringLiteral("fnamelabel"));
    // The name comes from the other client: shown as text, never as markup.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignHCenter);
    m_name->setWordWrap(true);
    // Keeps a short name on one line, as a wrapping label may otherwise be laid out narrower than
    // its text. A name 120 pixels wide gets a minimum of 120; one of 900 gets 300 and wraps. The
    // width is measured with the label's present font, so a font change belongs before this line.
    m_name->setMinimumWidth(qMin(kNameWidthPx, m_name->fontMetrics().horizontalAdvance(nameOfFile)));
    m_name->setMaximumWidth(kNameWidthPx);

    m_ok->setToolTip(QStringLiteral("Accept File"));
    m_cancel->setToolTip(QStringLiteral("Decline File"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(6);
    layout->addWidget(question);
    layout->addWidget(m_name, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addLayout(DialogButtons::centredRow({m_ok, m_cancel}));

    // Stays last, once the layout holds every widget.
    DialogStyle::makeFixed(*this);
}

} // namespace ClientUi
