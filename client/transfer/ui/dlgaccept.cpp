#include "client/transfer/ui/dlgaccept.h"

#include "client/transfer/core/transfertexts.h"
#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ClientUi {

namespace {

// A long offered name wraps inside this width instead of widening the window.
constexpr int kNameWidthPx = 300;

// The lines of the offer come from the other client: shown as text, never as
// markup, and centred. The name may be long and wraps inside its width; who
// offers and the size are short (the nickname is cut to a few dozen
// characters) and keep to one line.
enum class Wrap { InNameWidth, Never };

QLabel *offerLabel(const QString &text, const QString &objectName, Wrap wrap, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    if (wrap == Wrap::InNameWidth) {
        label->setWordWrap(true);
        label->setMinimumWidth(qMin(kNameWidthPx, label->fontMetrics().horizontalAdvance(text)));
        label->setMaximumWidth(kNameWidthPx);
    }
    return label;
}

} // namespace

DlgAccept::DlgAccept(const Offer &offer, QWidget *parent)
    : QDialog(parent)
    , m_name(offerLabel(offer.nameOfFile, QStringLiteral("fnamelabel"), Wrap::InNameWidth, this))
    , m_from(offerLabel(TransferText::offeredBy(offer.userName, offer.hostIP), QStringLiteral("fromlabel"), Wrap::Never,
                        this))
    , m_size(offerLabel(TransferText::sizeText(offer.size), QStringLiteral("sizelabel"), Wrap::Never, this))
    , m_ok(DialogButtons::make(QStringLiteral("Ok"), QStringLiteral("OKButton"), DialogButtons::Enter::Presses, this))
    , m_cancel(DialogButtons::make(QStringLiteral("Cancel"), QStringLiteral("CancelButton"),
                                   DialogButtons::Enter::PressesWhenFocused, this))
{
    setObjectName(QStringLiteral("dlgAccept"));
    setWindowTitle(QStringLiteral("Accept File?"));

    auto *question = new QLabel(QStringLiteral("Do You Want To Receive This File?"), this);
    DialogStyle::makeBold(*question);
    question->setAlignment(Qt::AlignHCenter);

    m_ok->setToolTip(QStringLiteral("Accept File"));
    m_cancel->setToolTip(QStringLiteral("Decline File"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(6);
    layout->addWidget(question);
    layout->addWidget(m_name, 0, Qt::AlignHCenter);
    layout->addWidget(m_from, 0, Qt::AlignHCenter);
    layout->addWidget(m_size, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addLayout(DialogButtons::centredRow({m_ok, m_cancel}));

    DialogStyle::makeFixed(*this);
}

} // namespace ClientUi
