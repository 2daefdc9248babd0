#include "common/ui/dialogbuttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace DialogButtons {

Row addOkCancel(QDialog &dialog, QBoxLayout &layout, const QString &okText, const QString &okToolTip,
                const QString &cancelToolTip)
{
    Row row;
    row.ok = new QPushButton(okText, &dialog);
    row.ok->setObjectName(QStringLiteral("OKButton"));
    row.ok->setDefault(true);
    row.ok->setAutoDefault(true);
    row.ok->setMinimumWidth(kMinButtonWidthPx);
    row.ok->setToolTip(okToolTip);
    row.cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    row.cancel->setObjectName(QStringLiteral("CancelButton"));
    row.cancel->setAutoDefault(false);
    row.cancel->setMinimumWidth(kMinButtonWidthPx);
    row.cancel->setToolTip(cancelToolTip);
    QObject::connect(row.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(row.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(row.ok);
    buttons->addWidget(row.cancel);
    layout.addLayout(buttons);
    return row;
}

} // namespace DialogButtons
