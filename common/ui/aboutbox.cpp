/*
 * Builds the about dialog once, in its constructor, from the texts and flags in Content. OK
 * accepts the dialog, while Introduction opens the help and leaves it standing. The child widgets
 * belong to the box through Qt's parent ownership, so nothing here deletes them.
 */
#include "common/ui/aboutbox.h"

#include "common/ui/dialogbuttons.h"
#include "common/ui/dialogstyle.h"
#include "common/ui/helpviewer.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The program's icon beside the name.
constexpr int kIconSizePx = 48;
// How much larger than the dialog's font the product name is drawn.
constexpr qreal kProductNameScale = 1.9;
// A short product name still gets a box of some presence.
constexpr int kMinTextWidthPx = 230;

// The type selectors match the class name AboutBox, so renaming the class without changing this
// text would lose the colours.
const QString kDarkGreyStyle = QStringLiteral("AboutBox { background-color: #404040; }"
                                              "AboutBox QLabel { color: #f2f2f2; }");

} // namespace

AboutBox::AboutBox(const Content &content, QWidget *owner)
    : QDialog(owner)
    , m_content(content)
    , m_product(new QLabel(content.productName, this))
    , m_introduction(DialogButtons::make(QStringLiteral("Introduction"), QString(),
                                         DialogButtons::Enter::PressesWhenFocused, this))
    , m_ok(DialogButtons::make(QStringLiteral("OK"), QString(), DialogButtons::Enter::Presses, this))
{
    setObjectName(QStringLiteral("dlgabout"));
    setWindowTitle(QStringLiteral("About"));
    if (owner)
        setWindowIcon(owner->window()->windowIcon());
    // Modal to its owner's windows only, so the help it opens can be read
    // while it stays open.
    setWindowModality(Qt::WindowModal);
    if (content.darkGrey) {
        // Lets the style sheet's background be painted on the box itself.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(kDarkGreyStyle);
    }

    QFont nameFont = m_product->font();
    nameFont.setBold(true);
    // A 9 point dialog font gives a name of 17.1 points.
    nameFont.setPointSizeF(nameFont.pointSizeF() * kProductNameScale);
    m_product->setFont(nameFont);
    // Plain text shows the name as written; the label's default would render a text that looks
    // like markup.
    m_product->setTextFormat(Qt::PlainText);

    auto *icon = new QLabel(this);
    icon->setPixmap(windowIcon().pixmap(kIconSizePx, kIconSizePx));
    icon->setFixedSize(kIconSizePx, kIconSizePx);
    // Without an icon the label is hidden rather than left as an empty square.
    icon->setVisible(!windowIcon().isNull());
    auto *versionLabel = new QLabel(QStringLiteral("Version : ") + version(), this);
    versionLabel->setTextFormat(Qt::PlainText);

    if (!content.introductionToolTip.isEmpty())
        m_introduction->setToolTip(content.introductionToolTip);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(6);
    // The icon spans the rows of name and version; row 2 stays empty as a gap above the buttons,
    // which span both columns.
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(m_product, 0, 1);
    layout->addWidget(versionLabel, 1, 1);
    layout->setRowMinimumHeight(2, 14);
    layout->addLayout(DialogButtons::row({m_introduction, m_ok}), 3, 0, 1, 2);
    layout->setColumnMinimumWidth(1, kMinTextWidthPx);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // Reads the member copy, since the constructor's content reference may be gone by the time of
    // a click. The help is given the box's owner, which may be null, and not the box.
    connect(m_introduction, &QPushButton::clicked, this,
            [this] { HelpViewer::showHelp(m_content.helpFile, m_content.helpContext, parentWidget()); });

    DialogStyle::makeFixed(*this);
}
